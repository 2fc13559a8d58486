/*
 * Moves component fields between C++ values, JSON and text, driven by the list each Describe
 * gives. A Visit calls OnField per listed field: ReadSchema looks up the key, checks the rule and
 * hands the value to the field's codec, WriteSchema collects values, and FindSchema picks out one
 * name. The codecs and reference readers report trouble through the FieldContext, which also
 * carries the field stack and current rule that ReadSchema sets and restores around each read. The
 * single-field functions build a one-key object and run the same visit. UnknownKeys means
 * something only after the visit.
 */
#include "engine/runtime/Schema.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/runtime/Component.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Log.h"

namespace eng {

std::string FieldContext::PathOf(const GameObject* go) const { return go ? go->Path() : std::string(); }

namespace {

// Context for work outside a file load. The severity flag is ignored: a fatal problem is logged as
// a warning like the others, and nothing is aborted.
class LiveContext final : public FieldContext {
public:
    GameObject* ResolvePath(const std::string& path) override {
        Engine* e = Engine::Current();
        // With no current engine a path resolves to null, which ReadObjectReference reports as a
        // reference that names no object.
        return e ? e->FindByPath(path) : nullptr;
    }
    void Problem(const std::string& message, bool) override {
        std::string where;
        // Joins the nested names with dots: a stack of "items" and "speed" puts "items.speed: "
        // before the message.
        for (auto& f : fieldStack) where += (where.empty() ? "" : ".") + f;
        Debug::LogWarning((where.empty() ? "" : where + ": ") + message);
    }
};

}  // namespace

FieldContext& LiveFieldContext() {
    // One instance is shared by all callers, field stack and rule included, so a read must leave
    // both as it found them.
    static LiveContext ctx;
    return ctx;
}

// Compares the object's keys with those OnField marked as seen. Before a visit, all keys not in
// `ignore` would come back; a value that is not an object has no keys to report.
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

namespace {

/// The first number of `j` (searched through lists and objects) outside [min, max], or null.
const Json* NumberOutside(const Json& j, double min, double max) {
    // NaN and infinity count as outside whatever the bounds. Text, booleans and null fall through
    // to the null result, so a wrong type is left for the codec to report.
    if (j.is_number()) {
        const double d = j.get<double>();
        return (std::isfinite(d) && d >= min && d <= max) ? nullptr : &j;
    }
    // Depth first, stopping at the first bad number. The result points into `j` and lives no
    // longer than it does.
    if (j.is_array() || j.is_object())
        for (const Json& e : j)
            if (const Json* bad = NumberOutside(e, min, max)) return bad;
    return nullptr;
}

/// A bound as people write it: 100000 rather than 1e+05, 0.0001 rather than 1e-04.
std::string BoundText(double v) {
    char buf[64];
    // Ten significant digits keep 100000 plain, but 0.00001 comes out as 1e-05. The second format
    // then gives 0.0000100000, and trimming the zeros leaves 0.00001.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    std::string s = buf;
    if (s.find('e') == std::string::npos) return s;
    std::snprintf(buf, sizeof buf, "%.10f", v);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

bool WithinRule(const Json& j, const FieldRule& rule, FieldContext& ctx) {
    // Without bounds nothing is walked, so a rule that is merely optional leaves non-finite
    // numbers to the codec.
    if (!rule.Bounded()) return true;
    const Json* bad = NumberOutside(j, rule.min, rule.max);
    if (!bad) return true;
    ctx.Problem("must be a number from " + BoundText(rule.min) + " to " + BoundText(rule.max) + ", got " +
                    JsonExcerpt(*bad),
                true);
    return false;
}

void ReadSchema::OnField(const char* name, FieldAccess& field, bool isStatic, const FieldRule* rule) {
    if (isStatic || !mObject.is_object()) return;
    auto it = mObject.find(name);
    // An absent key is no error: the field keeps the value it had before the visit.
    if (it == mObject.end()) return;
    // Marked before the value is checked, so a key with a bad value is reported once for that
    // value and not again as unknown.
    mSeen.emplace_back(name);
    mCtx.fieldStack.emplace_back(name);
    // A nested record runs this method again for its own fields. Saving the outer rule lets the
    // remaining elements of the enclosing field see their own rule again.
    const FieldRule* outer = mCtx.rule;
    mCtx.rule = rule;
    // Copies of live objects take the values as they are; files keep to the field's bounds.
    if (!rule || mCtx.ReadsHandles() || WithinRule(*it, *rule, mCtx)) field.Read(*it, mCtx);
    mCtx.rule = outer;
    mCtx.fieldStack.pop_back();
}

void WriteSchema::OnField(const char* name, FieldAccess& field, bool isStatic, const FieldRule*) {
    // Statics are left out because ReadSchema would not load them back.
    if (isStatic) return;
    result[name] = field.Write(mCtx);
}

void FindSchema::OnField(const char* name, FieldAccess& field, bool, const FieldRule*) {
    // The first field of the name wins, and statics are found too because the flag is not looked
    // at.
    if (foundField || mName != name) return;
    foundField = true;
    FieldContext& c = ctx ? *ctx : LiveFieldContext();
    // Value and text are taken now because the FieldAccess is a local of Schema::Field and is gone
    // once this call returns.
    fieldValue = field.Write(c);
    fieldText = field.Print(c);
}

std::optional<FieldReading> ReadField(Component& c, const std::string& name) {
    FindSchema fs(name);
    Visit(c, fs);
    if (!fs.foundField) return std::nullopt;
    return FieldReading{std::move(fs.fieldValue), std::move(fs.fieldText)};
}

bool WriteField(Component& c, const std::string& name, const Json& value) {
    // The nested braces form one name and value pair, which the JSON library turns into an object,
    // as in {"speed": 5}. It must outlive `rs`, which keeps only a reference.
    const Json j = {{name, value}};
    ReadSchema rs(j, LiveFieldContext());
    Visit(c, rs);
    // The single key stays unknown if no field took it, statics included. True therefore means the
    // field exists, not that the value was accepted.
    return rs.UnknownKeys().empty();
}

namespace {
// Writes and reads object references as handles of live objects, so a written reference names
// exactly that object.
class HandleContext final : public FieldContext {
public:
    GameObject* ResolvePath(const std::string& path) override { return LiveFieldContext().ResolvePath(path); }
    void Problem(const std::string& message, bool fatal) override { LiveFieldContext().Problem(message, fatal); }
    bool WritesHandles() const override { return true; }
    // This also makes ReadSchema::OnField skip the field's bounds.
    bool ReadsHandles() const override { return true; }
};
}  // namespace

// Writes the target as a handle and reads it straight back through the field's codec, so type
// handling stays in one place. A null target becomes JSON null, which the codec reads as an empty
// reference.
bool WriteObjectField(Component& c, const std::string& name, const GameObject* target) {
    HandleContext ctx;
    const Json j = {{name, WriteObjectReference(target, ctx)}};
    ReadSchema rs(j, ctx);
    Visit(c, rs);
    return rs.UnknownKeys().empty();
}

void FindSchema::OnMethod(const char* name, const MethodCall& m) {
    if (foundMethod || mName != name) return;
    foundMethod = true;
    // The copied call holds a raw pointer to the visited object, so it must not be run after that
    // object is destroyed.
    method = m;
}

std::string JsonTypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "bool";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "integer";
        // A number stored as floating point is named "number" even when whole, such as 3.0.
        case Json::value_t::number_float: return "number";
        case Json::value_t::string: return "text";
        case Json::value_t::array: return "list";
        case Json::value_t::object: return "object";
        default: return "value";
    }
}

namespace {

/// Appends a bounded text form of `j` to `out`; false once the budget is spent.
bool AppendExcerpt(const Json& j, std::string& out, size_t budget) {
    // The budget limits the whole of `out`, not this value's share, so nested calls draw on the
    // same allowance.
    if (out.size() >= budget) return false;
    if (j.is_array() || j.is_object()) {
        const bool array = j.is_array();
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ", ";
            first = false;
            if (!array) out += Json(it.key()).dump() + ": ";
            // Stopping here keeps a huge list cheap: elements past the budget are never visited.
            if (!AppendExcerpt(*it, out, budget)) return false;
        }
        out += array ? ']' : '}';
        // Brackets, separators and keys are added without a check, so `out` can end up past the
        // budget; JsonExcerpt trims it.
        return out.size() <= budget;
    }
    // The replace handler substitutes invalid UTF-8, where the default would throw while a message
    // is being built.
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (out.size() + text.size() > budget) {
        // The check on entry guarantees `out` is shorter than the budget, so the subtraction
        // cannot wrap.
        out += text.substr(0, budget - out.size());
        return false;
    }
    out += text;
    return true;
}

}  // namespace

std::string JsonExcerpt(const Json& j, size_t maxChars) {
    std::string out;
    if (AppendExcerpt(j, out, maxChars)) return out;
    out.resize(std::min(out.size(), maxChars));
    out += "...";
    // The count is that of the outermost value: 1000 numbers give the first 48 characters, then
    // "... (1000 items)".
    if (j.is_array()) out += " (" + std::to_string(j.size()) + " items)";
    else if (j.is_object()) out += " (" + std::to_string(j.size()) + " keys)";
    else if (j.is_string()) out += " (" + std::to_string(j.get_ref<const std::string&>().size()) + " bytes)";
    return out;
}

std::string TextExcerpt(const std::string& text, size_t maxChars) {
    if (text.size() <= maxChars) return text;
    // The suffix comes on top of `maxChars`: 200 bytes with a limit of 120 give 120 bytes and "...
    // (200 bytes)".
    return text.substr(0, maxChars) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Only reports, as a problem that does not fail the load. Keeping the default is up to the caller,
// which must leave the field unassigned.
void ReportWrongType(FieldContext& ctx, const char* expected, const Json& got) {
    ctx.Problem(std::string("expected ") + expected + ", got " + JsonTypeName(got) + " " + JsonExcerpt(got) +
                    "; the default is kept",
                false);
}

void ReportOutOfRange(FieldContext& ctx, const Json& got, double min, double max) {
    char range[96];
    // Nine significant digits round wide limits: a 32-bit int shows as -2.14748365e+09 to
    // 2.14748365e+09, while 16-bit limits print exactly.
    std::snprintf(range, sizeof range, "%.9g to %.9g", min, max);
    ctx.Problem("the number " + JsonExcerpt(got) + " is out of range (" + range + "); the default is kept", false);
}

bool JsonInteger(const Json& j, long long min, long long max, long long& out) {
    // Tested first because the library also calls unsigned numbers integers, and one above the
    // signed maximum would change value in the conversion.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
        out = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // 2^63 is exactly representable; every whole double below it converts without overflow.
        if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        out = static_cast<long long>(d);
    } else {
        return false;
    }
    // `out` has been written even when the range check fails, so callers may use it only after
    // true.
    return out >= min && out <= max;
}

/// 0 when every number was read, 1 when the shape is wrong, 2 when a number does not fit a float.
static int ReadFloatsChecked(const Json& j, float* out, int minCount, int maxCount, const char* const* keys) {
    auto one = [](const Json& v, float& f) {
        if (!v.is_number()) return 1;
        const double d = v.get<double>();
        // Checked before the cast, since converting a double beyond float range is undefined. 1e39
        // gives 2 here.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return 2;
        f = static_cast<float>(d);
        return 0;
    };
    // Room for four numbers, so `maxCount` must not exceed 4. Working on a copy means a failure
    // halfway leaves `out` untouched.
    float tmp[4] = {};
    for (int i = 0; i < maxCount; ++i) tmp[i] = out[i];
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > maxCount) return 1;
        for (size_t i = 0; i < j.size(); ++i)
            if (int r = one(j[i], tmp[i])) return r;
    } else if (j.is_object()) {
        // An object may name just some of the keys, and `minCount` does not apply: {"y": 2} over
        // (1, 5, 3) gives (1, 2, 3).
        int n = 0;
        for (int i = 0; i < maxCount; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) continue;
            if (int r = one(*it, tmp[i])) return r;
            ++n;
        }
        // `n` counts recognised keys, so a stray one shows as a size mismatch: {"x": 1, "q": 2}
        // has size 2 but n is 1.
        if (n < 1 || static_cast<int>(j.size()) != n) return 1;
    } else {
        return 1;
    }
    for (int i = 0; i < maxCount; ++i) out[i] = tmp[i];
    return 0;
}

bool ReadFloats(const Json& j, float* out, int minCount, int maxCount, const char* const* keys) {
    return ReadFloatsChecked(j, out, minCount, maxCount, keys) == 0;
}

/// Reads a vector-like value; reports a wrong shape or a number too large for a float.
static bool ReadFloatsOrReport(const Json& j, float* out, int minCount, int maxCount, const char* const* keys,
                               FieldContext& ctx, const char* expected) {
    switch (ReadFloatsChecked(j, out, minCount, maxCount, keys)) {
        case 0: return true;
        case 2:
            ctx.Problem(std::string("a number of ") + JsonExcerpt(j) + " is out of range for a float; the default is kept",
                        false);
            return false;
        default: ReportWrongType(ctx, expected, j); return false;
    }
}

// The order must match the floats each codec passes. Only the first `maxCount` names are looked
// up, so "z" is a stray key for a Vector2.
static const char* const kXyzw[] = {"x", "y", "z", "w"};
static const char* const kRgba[] = {"r", "g", "b", "a"};
static const char* const kRect[] = {"x", "y", "width", "height"};

void Codec<Vector2>::Read(const Json& j, Vector2& v, FieldContext& ctx) {
    float f[2] = {v.x, v.y};
    if (ReadFloatsOrReport(j, f, 2, 2, kXyzw, ctx, "2 numbers")) v = {f[0], f[1]};
}

void Codec<Vector3>::Read(const Json& j, Vector3& v, FieldContext& ctx) {
    float f[3] = {v.x, v.y, v.z};
    if (ReadFloatsOrReport(j, f, 3, 3, kXyzw, ctx, "3 numbers")) v = {f[0], f[1], f[2]};
}

void Codec<Vector4>::Read(const Json& j, Vector4& v, FieldContext& ctx) {
    float f[4] = {v.x, v.y, v.z, v.w};
    if (ReadFloatsOrReport(j, f, 4, 4, kXyzw, ctx, "4 numbers")) v = {f[0], f[1], f[2], f[3]};
}

void Codec<Quaternion>::Read(const Json& j, Quaternion& v, FieldContext& ctx) {
    // Starts from zero, not from the current rotation, so {"y": 90} means Euler angles (0, 90, 0).
    float f[3] = {0, 0, 0};
    if (ReadFloatsOrReport(j, f, 3, 3, kXyzw, ctx, "3 Euler angles")) v = math::Euler(f[0], f[1], f[2]);
}

Json Codec<Quaternion>::Write(const Quaternion& v, FieldContext&) {
    const Vector3 e = math::EulerAngles(v);
    return Json::array({e.x, e.y, e.z});
}

void Codec<Color>::Read(const Json& j, Color& v, FieldContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is tested too because sscanf ignores text after the last match. "#FF8000"
        // reads as 255, 128, 0 with alpha left at 255.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (ok) v = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        else ctx.Problem("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + JsonExcerpt(j) + "; the default is kept", false);
        return;
    }
    // Alpha starts at 1 rather than the current value, so a colour given without it becomes
    // opaque.
    float f[4] = {v.r, v.g, v.b, 1.0f};
    if (ReadFloatsOrReport(j, f, 3, 4, kRgba, ctx, "a colour")) v = Color(f[0], f[1], f[2], f[3]);
}

void Codec<Rect>::Read(const Json& j, Rect& v, FieldContext& ctx) {
    float f[4] = {v.x, v.y, v.width, v.height};
    if (ReadFloatsOrReport(j, f, 4, 4, kRect, ctx, "a rectangle [x, y, width, height]")) v = Rect{f[0], f[1], f[2], f[3]};
}

EHandleForm ReadHandleForm(const Json& j, FieldContext& ctx, Handle& out) {
    // None tells the caller to go on and try the other forms of a reference.
    if (!j.is_object() || !j.contains("$h")) return EHandleForm::None;
    if (!ctx.ReadsHandles()) {
        ctx.Problem("a reference names an object by its path; the handle form " + JsonExcerpt(j) +
                        " belongs to the engine's in-memory copies and is refused here",
                    true);
        return EHandleForm::Refused;
    }
    const Json& h = j["$h"];
    long long index = 0, generation = 0;
    // The shape is tested before h[0] and h[1] are touched. A second key beside "$h" or an index
    // of 0 makes the handle malformed.
    if (j.size() != 1 || !h.is_array() || h.size() != 2 || !JsonInteger(h[0], 1, 0xffffffffLL, index) ||
        !JsonInteger(h[1], 0, 0xffffffffLL, generation)) {
        ctx.Problem("a malformed handle " + JsonExcerpt(j), true);
        return EHandleForm::Refused;
    }
    out = ctx.RemapHandle(Handle{static_cast<uint32_t>(index), static_cast<uint32_t>(generation)});
    return EHandleForm::Read;
}

// A null result has two meanings. With `isNull` set the reference is empty and the caller clears
// the field; without it a problem was reported and the field stays as it is.
GameObject* ReadObjectReference(const Json& j, FieldContext& ctx, bool& isNull) {
    isNull = false;
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        isNull = true;
        return nullptr;
    }
    Handle h;
    switch (ReadHandleForm(j, ctx, h)) {
        case EHandleForm::None: break;
        case EHandleForm::Refused: return nullptr;
        case EHandleForm::Read: {
            // A handle that resolves to something other than a GameObject also ends up null here.
            auto* go = dynamic_cast<GameObject*>(Object::Resolve(h));
            if (!go) isNull = true;  // the original target is gone: the copy's reference is empty too
            return go;
        }
    }
    if (!j.is_string()) {
        ReportWrongType(ctx, "an object path", j);
        return nullptr;
    }
    const std::string path = j.get<std::string>();
    GameObject* go = ctx.ResolvePath(path);
    if (!go) ctx.Problem("reference \"" + TextExcerpt(path) + "\" does not name an object", true);
    return go;
}

Json WriteObjectReference(const GameObject* go, FieldContext& ctx) {
    // Becomes JSON null, which ReadObjectReference reads back as an empty reference.
    if (!go) return nullptr;
    if (ctx.WritesHandles()) {
        Handle h = go->GetHandle();
        return Json{{"$h", Json::array({h.index, h.generation})}};
    }
    return ctx.PathOf(go);
}

Component* FindComponentForRef(GameObject* go, const std::function<bool(Component*)>& isT, const std::string& typeName) {
    // Takes the first match in the object's component order; an empty `typeName` leaves the choice
    // to `isT` alone. The object keeps ownership of the result.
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
    // A float of 0.1 is held in JSON as the double 0.10000000149..., so it is narrowed back to
    // float before printing.
    if (j.is_number_float()) return ToString(j.get<float>());
    if (j.is_array()) {
        std::string s = "(";
        // Lists nest: [1, [2, 3]] prints as (1, (2, 3)), with text elements unquoted.
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + PrintJsonValue(j[i]);
        return s + ")";
    }
    if (j.is_null()) return "null";
    return j.dump();
}

}  // namespace eng
