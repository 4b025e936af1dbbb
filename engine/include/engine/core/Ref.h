#pragma once

#include <new>
#include <utility>

namespace eng {

/// Intrusive reference count. Objects are made by a static `create...` function
/// that hands back an autoreleased object (count 1, owned by the current
/// autorelease pool until the pool drains at the end of the frame); whoever
/// keeps it past the frame holds a `RefPtr` or puts it in a `RefVector`.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Deletes the object when the count reaches zero.
    void release();
    /// Hands one reference to the autorelease pool, which releases it when it drains.
    Ref* autorelease();
    [[nodiscard]] unsigned referenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned m_referenceCount = 1;
};

/// The usual creation pattern: allocate, run `init(args...)`, autorelease on
/// success, give back null (and free the object) when initialisation fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng
