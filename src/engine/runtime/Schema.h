#pragma once
// Reflection: every component lists its fields and bindable operations once, in Describe().
// The same list loads scene files, resolves references, copies components on instantiate, binds
// buttons to operations, serves sending a message by name and prints a component for scripts.
//
//   void GamePlayManager::Describe(Schema& s) {
//       s.Field("timeText", timeText);
//       s.Static("isPaused", isPaused);      // read-only, visible to scripts
//       s.Method("pauseFun", &GamePlayManager::pauseFun);
//   }
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Math.h"
#include "engine/runtime/Object.h"

namespace eng {

using Json = nlohmann::json;
class Component;
class GameObject;

/// Names of an enum's values, declared with ENG_ENUM_NAMES.
template <class E>
struct EnumNames {
    static constexpr bool kDefined = false;
};

#define ENG_ENUM_NAMES(E, ...)                                                     \
    template <>                                                                    \
    struct eng::EnumNames<E> {                                                     \
        static constexpr bool kDefined = true;                                     \
        static const std::vector<std::pair<const char*, E>>& Items() {             \
            static const std::vector<std::pair<const char*, E>> items{__VA_ARGS__}; \
            return items;                                                          \
        }                                                                          \
    }

/// What a file may put into one field, beyond its type. Numbers that reach the physics engine or
/// size an allocation carry bounds; a value outside them (or not finite) fails the load with the
/// field named, because clamping would hide a broken file and an unchecked value can crash.
struct FieldRule {
    double min = -std::numeric_limits<double>::max();  ///< every number of the value, each axis of a vector
    double max = std::numeric_limits<double>::max();
    /// A template or asset that cannot be loaded leaves the field empty with one warning (an effect
    /// that may be missing), instead of failing the load.
    bool optional = false;
    bool Bounded() const { return min > -std::numeric_limits<double>::max() || max < std::numeric_limits<double>::max(); }
};
/// Every number of the field from `min` to `max`.
constexpr FieldRule InRange(double min, double max) { return FieldRule{min, max, false}; }
/// A template or asset that may be missing.
inline constexpr FieldRule kOptional{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), true};

/// What field reading needs from the loader: reference resolution, assets and warnings.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object a path names in the document being loaded (or the scene), or null.
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    /// Remaps a handle written by a copy (instantiate) to the copy's own object when it has one.
    virtual Handle RemapHandle(Handle h) { return h; }
    /// The path a reference is written as; empty for none.
    virtual std::string PathOf(const GameObject* go) const;
    /// Records a problem with the current field; fatal ones fail the whole load.
    virtual void Problem(const std::string& message, bool fatal) = 0;
    /// True when references are written as handles (copying), not as paths (saving, printing).
    virtual bool WritesHandles() const { return false; }
    /// True only for the engine's own copy of live objects: there a reference may arrive as a
    /// handle {"$h": [index, generation]}. Files name objects by path; the handle form is refused.
    virtual bool ReadsHandles() const { return false; }
    /// Names of the fields being read, outermost first (for problem messages).
    std::vector<std::string> fieldStack;
    /// The rule of the field being read (null: none).
    const FieldRule* rule = nullptr;
    bool FieldOptional() const { return rule && rule->optional; }
};

/// A context over the running scene: paths resolve from its roots; problems are logged.
FieldContext& LiveFieldContext();

/// Reads and writes one kind of field value. Specialised below for every supported kind.
template <class T, class Enable = void>
struct Codec;

/// One field of a described object, type-erased.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    /// Sets the field from JSON; on a wrong type it reports a problem and keeps the value.
    virtual void Read(const Json& j, FieldContext& ctx) = 0;
    virtual Json Write(FieldContext& ctx) const = 0;
    /// Text form for scripts and debug prints.
    virtual std::string Print(FieldContext& ctx) const = 0;
};

template <class T>
class FieldAccessT final : public FieldAccess {
public:
    explicit FieldAccessT(T& v) : mValue(v) {}
    void Read(const Json& j, FieldContext& ctx) override { Codec<T>::Read(j, mValue, ctx); }
    Json Write(FieldContext& ctx) const override { return Codec<T>::Write(mValue, ctx); }
    std::string Print(FieldContext& ctx) const override;

private:
    T& mValue;
};

/// A bindable operation: no argument, or one int, float or text argument given as JSON.
struct MethodCall {
    std::function<void(const Json& arg)> call;
    int argumentCount = 0;
};

class Schema {
public:
    virtual ~Schema() = default;

    template <class T>
    Schema& Field(const char* name, T& value) {
        FieldAccessT<T> f(value);
        OnField(name, f, false, nullptr);
        return *this;
    }
    /// A field with a rule: bounds for its numbers, or an optional template.
    template <class T>
    Schema& Field(const char* name, T& value, const FieldRule& rule) {
        FieldAccessT<T> f(value);
        OnField(name, f, false, &rule);
        return *this;
    }
    /// A static that other components read; listed so scripts can read it. Never loaded.
    template <class T>
    Schema& Static(const char* name, T& value) {
        FieldAccessT<T> f(value);
        OnField(name, f, true, nullptr);
        return *this;
    }
    template <class C>
    Schema& Method(const char* name, void (C::*m)()) {
        C* self = static_cast<C*>(mSelf);
        OnMethod(name, MethodCall{[self, m](const Json&) { (self->*m)(); }, 0});
        return *this;
    }
    template <class C, class A>
    Schema& Method(const char* name, void (C::*m)(A)) {
        C* self = static_cast<C*>(mSelf);
        using Arg = std::remove_cvref_t<A>;
        OnMethod(name, MethodCall{[self, m](const Json& j) {
                                      Arg a{};
                                      try {
                                          if (!j.is_null()) a = j.get<Arg>();
                                      } catch (const std::exception&) {
                                      }
                                      (self->*m)(a);
                                  },
                                  1});
        return *this;
    }

    /// The object whose Describe is running (set by whoever visits it).
    void* mSelf = nullptr;

protected:
    virtual void OnField(const char* name, FieldAccess& field, bool isStatic, const FieldRule* rule) {}
    virtual void OnMethod(const char* name, const MethodCall& method) {}
};

/// Visits a described object with a schema (sets the self pointer first).
template <class T>
void Visit(T& object, Schema& schema) {
    void* saved = schema.mSelf;
    schema.mSelf = &object;
    object.Describe(schema);
    schema.mSelf = saved;
}

// ---------------------------------------------------------------------------------------------
// Schemas used by the loader, the copier and the script runner.

/// Reads fields from a JSON object; keys that match no field are reported as unknown.
class ReadSchema final : public Schema {
public:
    ReadSchema(const Json& object, FieldContext& ctx) : mObject(object), mCtx(ctx) {}
    /// Keys of the object that no field consumed.
    std::vector<std::string> UnknownKeys(const std::vector<std::string>& ignore = {}) const;

protected:
    void OnField(const char* name, FieldAccess& field, bool isStatic, const FieldRule* rule) override;

private:
    const Json& mObject;
    FieldContext& mCtx;
    std::vector<std::string> mSeen;
};

/// Writes every (non-static) field into a JSON object.
class WriteSchema final : public Schema {
public:
    explicit WriteSchema(FieldContext& ctx) : mCtx(ctx) {}
    Json result = Json::object();

protected:
    void OnField(const char* name, FieldAccess& field, bool isStatic, const FieldRule* rule) override;

private:
    FieldContext& mCtx;
};

/// Finds one field or operation by name.
class FindSchema final : public Schema {
public:
    explicit FindSchema(std::string name) : mName(std::move(name)) {}
    // Only valid during the visit; Field copies the value as JSON instead.
    bool foundField = false;
    bool foundMethod = false;
    MethodCall method;
    Json fieldValue;
    std::string fieldText;
    FieldContext* ctx = nullptr;

protected:
    void OnField(const char* name, FieldAccess& field, bool isStatic, const FieldRule* rule) override;
    void OnMethod(const char* name, const MethodCall& m) override;

private:
    std::string mName;
};

// ---------------------------------------------------------------------------------------------
// One field by name: how the script player and tools read and write what a component's Describe
// lists. Game components reach each other through typed references, not through these.

/// A field's value as JSON (object references as paths) and as the script's text form.
struct FieldReading {
    Json value;
    std::string text;
};
/// Reads a field, statics included; nothing when the component lists no field of that name.
std::optional<FieldReading> ReadField(Component& c, const std::string& name);
/// Writes a (non-static) field from JSON, object references given as paths in the running scene;
/// false when the component lists no such field. A value of the wrong type is logged and not set.
bool WriteField(Component& c, const std::string& name, const Json& value);
/// Points an object reference field at `target` (null clears it); false when there is no such field.
bool WriteObjectField(Component& c, const std::string& name, const GameObject* target);

// ---------------------------------------------------------------------------------------------
// Codecs

std::string JsonTypeName(const Json& j);
/// A short text form of a value for messages: at most about `maxChars` characters, so a huge
/// value never makes a huge log line.
std::string JsonExcerpt(const Json& j, size_t maxChars = 48);
/// A text cut to at most `maxChars` characters (with its full length when cut), for messages.
std::string TextExcerpt(const std::string& text, size_t maxChars = 120);
void ReportWrongType(FieldContext& ctx, const char* expected, const Json& got);
/// Checks every number of `j` against the rule's bounds; reports a fatal problem and returns false
/// when one is outside.
bool WithinRule(const Json& j, const FieldRule& rule, FieldContext& ctx);
/// Reports a number that does not fit the field's type (the default is kept).
void ReportOutOfRange(FieldContext& ctx, const Json& got, double min, double max);
/// The value of an integer JSON number when it lies in [min, max] (whole-valued floats count).
bool JsonInteger(const Json& j, long long min, long long max, long long& out);

template <>
struct Codec<bool> {
    static void Read(const Json& j, bool& v, FieldContext& ctx) {
        long long n = 0;
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && JsonInteger(j, 0, 1, n)) v = n != 0;
        else ReportWrongType(ctx, "bool", j);
    }
    static Json Write(const bool& v, FieldContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, FieldContext& ctx) {
        // Wider unsigned types are read up to the largest signed value, which no file needs to pass.
        constexpr long long lo = std::is_signed_v<T> ? static_cast<long long>(std::numeric_limits<T>::min()) : 0;
        constexpr long long hi = sizeof(T) < sizeof(long long) || std::is_signed_v<T>
                                     ? static_cast<long long>(std::numeric_limits<T>::max())
                                     : std::numeric_limits<long long>::max();
        long long n = 0;
        if (!j.is_number() || (j.is_number_float() && j.get<double>() != std::floor(j.get<double>()))) {
            ReportWrongType(ctx, "integer", j);
            return;
        }
        if (!JsonInteger(j, lo, hi, n)) {
            ReportOutOfRange(ctx, j, static_cast<double>(lo), static_cast<double>(hi));
            return;
        }
        v = static_cast<T>(n);
    }
    static Json Write(const T& v, FieldContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, FieldContext& ctx) {
        if (!j.is_number()) {
            ReportWrongType(ctx, "number", j);
            return;
        }
        const double d = j.get<double>();
        constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (!std::isfinite(d) || d > hi || d < -hi) {
            ReportOutOfRange(ctx, j, -hi, hi);
            return;
        }
        v = static_cast<T>(d);
    }
    static Json Write(const T& v, FieldContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static void Read(const Json& j, std::string& v, FieldContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else ReportWrongType(ctx, "text", j);
    }
    static Json Write(const std::string& v, FieldContext&) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& v, FieldContext& ctx) {
        if constexpr (EnumNames<E>::kDefined) {
            if (j.is_string()) {
                for (auto& [name, value] : EnumNames<E>::Items())
                    if (j.get<std::string>() == name) {
                        v = value;
                        return;
                    }
                ctx.Problem("unknown value \"" + TextExcerpt(j.get<std::string>()) + "\"", false);
                return;
            }
        }
        long long n = 0;
        if (j.is_number_integer() && JsonInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n))
            v = static_cast<E>(static_cast<int>(n));
        else ReportWrongType(ctx, "enum name or number", j);
    }
    static Json Write(const E& v, FieldContext&) {
        if constexpr (EnumNames<E>::kDefined) {
            for (auto& [name, value] : EnumNames<E>::Items())
                if (value == v) return name;
        }
        return static_cast<int>(v);
    }
};

bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* const* keys);

template <>
struct Codec<Vector2> {
    static void Read(const Json& j, Vector2& v, FieldContext& ctx);
    static Json Write(const Vector2& v, FieldContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct Codec<Vector3> {
    static void Read(const Json& j, Vector3& v, FieldContext& ctx);
    static Json Write(const Vector3& v, FieldContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct Codec<Vector4> {
    static void Read(const Json& j, Vector4& v, FieldContext& ctx);
    static Json Write(const Vector4& v, FieldContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
/// Rotations are written as Euler degrees.
template <>
struct Codec<Quaternion> {
    static void Read(const Json& j, Quaternion& v, FieldContext& ctx);
    static Json Write(const Quaternion& v, FieldContext& ctx);
};
/// Colours: [r, g, b] or [r, g, b, a] (channels may exceed 1), or "#RRGGBB" / "#RRGGBBAA".
template <>
struct Codec<Color> {
    static void Read(const Json& j, Color& v, FieldContext& ctx);
    static Json Write(const Color& v, FieldContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};
template <>
struct Codec<Rect> {
    static void Read(const Json& j, Rect& v, FieldContext& ctx);
    static Json Write(const Rect& v, FieldContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, FieldContext& ctx) {
        if (!j.is_array()) {
            ReportWrongType(ctx, "list", j);
            return;
        }
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) Codec<T>::Read(j[i], out[i], ctx);
        v = std::move(out);
    }
    static Json Write(const std::vector<T>& v, FieldContext& ctx) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(Codec<T>::Write(e, ctx));
        return a;
    }
};

/// Plain records that describe themselves (mission records, catalogue entries) nest as objects.
template <class T>
concept DescribedRecord = !std::is_base_of_v<Object, T> && requires(T& t, Schema& s) { t.Describe(s); };

template <DescribedRecord T>
struct Codec<T> {
    static void Read(const Json& j, T& v, FieldContext& ctx) {
        if (!j.is_object()) {
            ReportWrongType(ctx, "record", j);
            return;
        }
        ReadSchema rs(j, ctx);
        Visit(v, rs);
        for (const std::string& k : rs.UnknownKeys()) ctx.Problem("unknown key \"" + k + "\"", false);
    }
    static Json Write(const T& v, FieldContext& ctx) {
        WriteSchema ws(ctx);
        Visit(const_cast<T&>(v), ws);
        return ws.result;
    }
};

std::string PrintJsonValue(const Json& j);
/// Text form of a referenced object: an object's path and state, a component's own text.
std::string PrintObjectRef(const Object* o);

template <class T>
std::string FieldAccessT<T>::Print(FieldContext& ctx) const {
    if constexpr (requires { mValue.Get(); }) {
        return PrintObjectRef(mValue.Get());
    } else if constexpr (requires { mValue.size(); mValue.begin(); } && !std::is_same_v<T, std::string>) {
        std::string s = std::to_string(mValue.size()) + " [";
        bool first = true;
        for (auto& e : mValue) {
            auto copy = e;
            FieldAccessT<std::remove_cvref_t<decltype(copy)>> fa(copy);
            if (!first) s += ", ";
            first = false;
            s += fa.Print(ctx);
        }
        return s + "]";
    } else {
        return PrintJsonValue(Codec<T>::Write(mValue, ctx));
    }
}

/// What a JSON value is as the in-memory handle form {"$h": [index, generation]}.
enum class EHandleForm {
    None,     ///< not the handle form
    Read,     ///< a well-formed handle in a context that reads them (remapped into `out`)
    Refused,  ///< the handle form where it is not allowed, or malformed; a fatal problem was reported
};
EHandleForm ReadHandleForm(const Json& j, FieldContext& ctx, Handle& out);
/// Resolves a reference written as a path (or a handle, when copying) to an object.
GameObject* ReadObjectReference(const Json& j, FieldContext& ctx, bool& isNull);
Json WriteObjectReference(const GameObject* go, FieldContext& ctx);
/// The component of a type on an object, used for component references. With a `typeName`, the
/// first one that is also of that registered type (or derived from it).
Component* FindComponentForRef(GameObject* go, const std::function<bool(Component*)>& isT,
                               const std::string& typeName = {});

/// A component reference names an object by path ("Canvas/Coins": its first component of the
/// field's type) or, where the object has several, the component too:
/// { "object": "Canvas/Coins", "component": "OrvexTweener" }.
template <class T>
struct Codec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, FieldContext& ctx) {
        std::string typeName;
        const Json* path = &j;
        if constexpr (std::is_base_of_v<Component, T>) {
            Handle h;
            switch (ReadHandleForm(j, ctx, h)) {
                case EHandleForm::None: break;
                case EHandleForm::Read: v = Ref<T>::FromHandle(h); return;
                case EHandleForm::Refused: return;  // reported
            }
            if (j.is_object() && j.contains("object")) {
                auto type = j.find("component");
                if (type != j.end() && !type->is_string()) {
                    ReportWrongType(ctx, "a component type name", *type);
                    return;
                }
                if (type != j.end()) typeName = type->get<std::string>();
                path = &j["object"];
            }
        }
        bool isNull = false;
        GameObject* go = ReadObjectReference(*path, ctx, isNull);
        if (isNull) {
            v = nullptr;
            return;
        }
        if (!go) return;  // the problem was reported
        if constexpr (std::is_same_v<T, GameObject>) {
            v = go;
        } else {
            Component* c =
                FindComponentForRef(go, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }, typeName);
            if (!c) {
                ctx.Problem("object \"" + ctx.PathOf(go) + "\" has no component of the referenced type" +
                                (typeName.empty() ? std::string() : " " + typeName), true);
                return;
            }
            v = Ref<T>(dynamic_cast<T*>(c));
        }
    }
    static Json Write(const Ref<T>& v, FieldContext& ctx);
};

}  // namespace eng
