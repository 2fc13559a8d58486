#pragma once
// Identity of engine objects and the handles that refer to them.
//
// Every GameObject and Component registers in one slot table. A Ref<T> holds a slot index and the
// generation it saw; once the target is destroyed the slot's generation moves on and every Ref to it
// reads as null. That is how "missing references are tested and skipped" works in C++: nothing
// outside the engine keeps a raw pointer to an object across frames.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

struct Handle {
    uint32_t index = 0;       ///< slot in the object table; 0 is never used
    uint32_t generation = 0;  ///< generation of the slot when the handle was taken
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle GetHandle() const { return mHandle; }
    /// True once Destroy was called on this object (or its object); it stays usable until the end
    /// of the frame, when it is really removed.
    bool IsDestroyPending() const { return mDestroyPending; }

    /// The live object for a handle, or null when it was destroyed.
    static Object* Resolve(Handle h);
    /// Number of live objects (for tests and leak checks).
    static size_t LiveCount();

protected:
    friend class Scene;
    friend class GameObject;
    friend class Engine;
    bool mDestroyPending = false;

private:
    Handle mHandle;
};

/// A weak, generation-checked reference to an object or component.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) : mHandle(p ? p->GetHandle() : Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : mHandle(other.GetHandle()) {}

    /// The target, or null when it is gone (or is not a T).
    T* Get() const {
        Object* o = Object::Resolve(mHandle);
        if constexpr (std::is_same_v<T, Object>) return o;
        else return o ? dynamic_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return mHandle == o.mHandle; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    Handle GetHandle() const { return mHandle; }
    void Reset() { mHandle = {}; }
    /// Converts to a reference of a related type (checked at Get time).
    template <class U>
    Ref<U> As() const { return Ref<U>::FromHandle(mHandle); }
    static Ref FromHandle(Handle h) {
        Ref r;
        r.mHandle = h;
        return r;
    }

private:
    Handle mHandle;
};

}  // namespace eng
