#include "game/weapon/WeaponPeers.h"

namespace weapon {
namespace {

// Writes and reads references as handles of live objects, so a reference names exactly that object.
class HandleContext final : public eng::FieldContext {
public:
    eng::GameObject* ResolvePath(const std::string&) override { return nullptr; }
    void Problem(const std::string&, bool) override {}
    bool WritesHandles() const override { return true; }
    bool ReadsHandles() const override { return true; }
};

}  // namespace

eng::Component* FirstActiveComponent(const std::string& type) {
    eng::Component* found = nullptr;
    if (eng::Engine* e = eng::Engine::Current()) {
        e->ForEachActive([&](eng::GameObject* g) {
            found = g->GetComponentByName(type);
            return found == nullptr;
        });
    }
    return found;
}

std::optional<int> FindIntField(eng::Component& c, const std::string& field) {
    eng::FindSchema fs(field);
    eng::Visit(c, fs);
    if (!fs.foundField || !fs.fieldValue.is_number_integer()) return std::nullopt;
    return fs.fieldValue.get<int>();
}

int ReadIntField(eng::Component& c, const std::string& field, int fallback) {
    return FindIntField(c, field).value_or(fallback);
}

int ListFieldLength(eng::Component& c, const std::string& field) {
    HandleContext ctx;
    eng::FindSchema fs(field);
    fs.ctx = &ctx;
    eng::Visit(c, fs);
    if (!fs.foundField || !fs.fieldValue.is_array()) return 0;
    return static_cast<int>(fs.fieldValue.size());
}

bool WriteField(eng::Component& c, const std::string& field, const eng::Json& value) {
    const eng::Json j = {{field, value}};
    HandleContext ctx;
    eng::ReadSchema rs(j, ctx);
    eng::Visit(c, rs);
    return rs.UnknownKeys().empty();
}

bool WriteObjectField(eng::Component& c, const std::string& field, const eng::GameObject* target) {
    if (!target) return WriteField(c, field, nullptr);
    const eng::Handle h = target->GetHandle();
    return WriteField(c, field, eng::Json{{"$h", eng::Json::array({h.index, h.generation})}});
}

}  // namespace weapon
