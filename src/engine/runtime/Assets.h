#pragma once
// Asset references in component fields: a path relative to the assets folder and the loaded
// object. Each layer registers a loader for its asset types (textures, clips, meshes, ...).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/runtime/Schema.h"

namespace eng {

/// The assets folder ("assets" of the project, or LONGSHOT_ASSETS).
const std::string& AssetRoot();
void SetAssetRoot(const std::string& dir);
/// Absolute path of an asset path (paths that are already absolute stay).
std::string AssetPath(const std::string& relative);

template <class T>
struct AssetLoader {
    /// Loads an asset by its path; null (with a logged reason) when it cannot.
    static std::function<std::shared_ptr<T>(const std::string&)>& Get() {
        static std::function<std::shared_ptr<T>(const std::string&)> loader;
        return loader;
    }
    /// Loaded once per path and kept for the whole run, so shared objects stay shared.
    static std::shared_ptr<T> Load(const std::string& path) {
        static std::map<std::string, std::shared_ptr<T>> cache;
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
        std::shared_ptr<T> a = Get() ? Get()(path) : nullptr;
        if (a) cache[path] = a;
        return a;
    }
};

template <class T>
struct Asset {
    std::string path;
    std::shared_ptr<T> ptr;
    T* get() const { return ptr.get(); }
    T* operator->() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

template <class T>
struct Codec<Asset<T>> {
    static void Read(const Json& j, Asset<T>& v, FieldContext& ctx) {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            v = {};
            return;
        }
        if (!j.is_string()) {
            ReportWrongType(ctx, "asset path", j);
            return;
        }
        v.path = j.get<std::string>();
        v.ptr = AssetLoader<T>::Load(v.path);
        if (!v.ptr && AssetLoader<T>::Get()) ctx.Problem("asset \"" + v.path + "\" could not be loaded", false);
    }
    static Json Write(const Asset<T>& v, FieldContext&) {
        if (v.path.empty()) return nullptr;
        return v.path;
    }
};

}  // namespace eng
