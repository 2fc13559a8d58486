/*
 * Gives every Object a slot and a generation when it is constructed, and turns a handle back into
 * a pointer while both still match. Freed slots are reused, last freed first.
 */
#include "engine/runtime/Object.h"

#include <vector>

namespace eng {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is the null handle
    std::vector<uint32_t> free;
    size_t live = 0;
};

Table& Objects() {
    static Table t;
    return t;
}

}  // namespace

Object::Object() {
    Table& t = Objects();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    mHandle = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = Objects();
    Slot& s = t.slots[mHandle.index];
    s.object = nullptr;
    // Raised before the slot is offered again, so old handles go stale: after handle {3, 1} dies,
    // the next object there gets {3, 2} and {3, 1} resolves to null.
    ++s.generation;
    t.free.push_back(mHandle.index);
    --t.live;
}

Object* Object::Resolve(Handle h) {
    if (h.index == 0) return nullptr;
    const Table& t = Objects();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t Object::LiveCount() { return Objects().live; }

}  // namespace eng
