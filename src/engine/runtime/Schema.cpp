#include "engine/runtime/Schema.h"

#include <algorithm>
#include <cstdio>

#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace eng {

std::string FieldContext::PathOf(const GameObject* go) const { return go ? go->Path() : std::string(); }

namespace {

class LiveContext final : public FieldContext {
public:
    GameObject* ResolvePath(const std::string& path) override {
        Engine* e = Engine::Current();
        return e ? e->FindByPath(path) : nullptr;
    }
    void Problem(const std::string& message, bool) override {
        std::string where;
        for (auto& f : fieldStack) where += (where.empty() ? "" : ".") + f;
        Debug::LogWarning((where.empty() ? "" : where + ": ") + message);
    }
};

}  // namespace

FieldContext& LiveFieldContext() {
    static LiveContext ctx;
    return ctx;
}

std::vector<std::string> ReadSchema::UnknownKeys(const std::vector<std::string>& ignore) const {
    std::vector<std::string> out;
    if (!mObject.is_object()) return out;
    for (auto it = mObject.begin(); it != mObject.end(); ++it) {
        const std::string& k = it.key();
        if (std::find(mSeen.begin(), mSeen.end(), k) != mSeen.end()) continue;
        if (std::find(ignore.begin(), ignore.end(), k) != ignore.end()) continue;
        out.push_back(k);
    }
    return out;
}

void ReadSchema::OnField(const char* name, FieldAccess& field, bool isStatic) {
    if (isStatic || !mObject.is_object()) return;
    auto it = mObject.find(name);
    if (it == mObject.end()) return;
    mSeen.emplace_back(name);
    mCtx.fieldStack.emplace_back(name);
    field.Read(*it, mCtx);
    mCtx.fieldStack.pop_back();
}

void WriteSchema::OnField(const char* name, FieldAccess& field, bool isStatic) {
    if (isStatic) return;
    result[name] = field.Write(mCtx);
}

void FindSchema::OnField(const char* name, FieldAccess& field, bool) {
    if (foundField || mName != name) return;
    foundField = true;
    FieldContext& c = ctx ? *ctx : LiveFieldContext();
    fieldValue = field.Write(c);
    fieldText = field.Print(c);
}

void FindSchema::OnMethod(const char* name, const MethodCall& m) {
    if (foundMethod || mName != name) return;
    foundMethod = true;
    method = m;
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        case Json::value_t::number_float: return "number";
        case Json::value_t::string: return "text";
        case Json::value_t::array: return "list";
        case Json::value_t::object: return "object";
        default: return "value";
    }
}

void ReportWrongType(FieldContext& ctx, const char* expected, const Json& got) {
    ctx.Problem(std::string("expected ") + expected + ", got " + JsonTypeName(got) + " " + got.dump() +
                    "; the default is kept",
                false);
}

bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* const* keys) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return false;
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (j.is_object()) {
        int n = 0;
        for (int i = 0; i < maxCount; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) continue;
            if (!it->is_number()) return false;
            out[i] = it->get<float>();
            ++n;
        }
        return n >= 1 && static_cast<int>(j.size()) == n;
    }
    return false;
}

static const char* const kXyzw[] = {"x", "y", "z", "w"};
static const char* const kRgba[] = {"r", "g", "b", "a"};
static const char* const kRect[] = {"x", "y", "width", "height"};

void Codec<Vector2>::Read(const Json& j, Vector2& v, FieldContext& ctx) {
    float f[2] = {v.x, v.y};
    if (ReadFloats(j, f, 2, 2, kXyzw)) v = {f[0], f[1]};
    else ReportWrongType(ctx, "2 numbers", j);
}

void Codec<Vector3>::Read(const Json& j, Vector3& v, FieldContext& ctx) {
    float f[3] = {v.x, v.y, v.z};
    if (ReadFloats(j, f, 3, 3, kXyzw)) v = {f[0], f[1], f[2]};
    else ReportWrongType(ctx, "3 numbers", j);
}

void Codec<Vector4>::Read(const Json& j, Vector4& v, FieldContext& ctx) {
    float f[4] = {v.x, v.y, v.z, v.w};
    if (ReadFloats(j, f, 4, 4, kXyzw)) v = {f[0], f[1], f[2], f[3]};
    else ReportWrongType(ctx, "4 numbers", j);
}

void Codec<Quaternion>::Read(const Json& j, Quaternion& v, FieldContext& ctx) {
    float f[3] = {0, 0, 0};
    if (ReadFloats(j, f, 3, 3, kXyzw)) v = math::Euler(f[0], f[1], f[2]);
    else ReportWrongType(ctx, "3 Euler angles", j);
}

Json Codec<Quaternion>::Write(const Quaternion& v, FieldContext&) {
    const Vector3 e = math::EulerAngles(v);
    return Json::array({e.x, e.y, e.z});
}

void Codec<Color>::Read(const Json& j, Color& v, FieldContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (ok) v = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        else ctx.Problem("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"; the default is kept", false);
        return;
    }
    float f[4] = {v.r, v.g, v.b, 1.0f};
    if (ReadFloats(j, f, 3, 4, kRgba)) v = Color(f[0], f[1], f[2], f[3]);
    else ReportWrongType(ctx, "a colour", j);
}

void Codec<Rect>::Read(const Json& j, Rect& v, FieldContext& ctx) {
    float f[4] = {v.x, v.y, v.width, v.height};
    if (ReadFloats(j, f, 4, 4, kRect)) v = Rect{f[0], f[1], f[2], f[3]};
    else ReportWrongType(ctx, "a rectangle [x, y, width, height]", j);
}

GameObject* ReadObjectReference(const Json& j, FieldContext& ctx, bool& isNull) {
    isNull = false;
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        isNull = true;
        return nullptr;
    }
    if (j.is_object() && j.contains("$h") && j["$h"].is_array() && j["$h"].size() == 2) {
        Handle h{j["$h"][0].get<uint32_t>(), j["$h"][1].get<uint32_t>()};
        Object* o = Object::Resolve(ctx.RemapHandle(h));
        auto* go = dynamic_cast<GameObject*>(o);
        if (!go) isNull = true;  // the original target is gone: the copy's reference is empty too
        return go;
    }
    if (!j.is_string()) {
        ReportWrongType(ctx, "an object path", j);
        return nullptr;
    }
    const std::string path = j.get<std::string>();
    GameObject* go = ctx.ResolvePath(path);
    if (!go) ctx.Problem("reference \"" + path + "\" does not name an object", true);
    return go;
}

Json WriteObjectReference(const GameObject* go, FieldContext& ctx) {
    if (!go) return nullptr;
    if (ctx.WritesHandles()) {
        Handle h = go->GetHandle();
        return Json{{"$h", Json::array({h.index, h.generation})}};
    }
    return ctx.PathOf(go);
}

Component* FindComponentForRef(GameObject* go, const std::function<bool(Component*)>& isT, const std::string& typeName) {
    for (auto& c : go->components())
        if (isT(c.get()) && (typeName.empty() || ComponentRegistry::IsA(c.get(), typeName))) return c.get();
    return nullptr;
}

std::string PrintObjectRef(const Object* o) {
    if (!o) return "null";
    if (auto* g = dynamic_cast<const GameObject*>(o)) return g->Path() + (g->activeInHierarchy() ? " (active)" : " (inactive)");
    if (auto* c = dynamic_cast<const Component*>(o)) return c->PrintValue();
    return "object";
}

std::string PrintJsonValue(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_float()) return ToString(j.get<float>());
    if (j.is_array()) {
        std::string s = "(";
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + PrintJsonValue(j[i]);
        return s + ")";
    }
    if (j.is_null()) return "null";
    return j.dump();
}

}  // namespace eng
