#pragma once

#include <cstddef>
#include <utility>

namespace eng {

/// A retaining handle: holds one reference to a `Ref`-derived object for as long
/// as the handle holds it.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}               // NOLINT(google-explicit-constructor)
    RefPtr(T* object) : m_object(object) {  // NOLINT(google-explicit-constructor)
        if (m_object) m_object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}  // NOLINT(google-explicit-constructor)
    ~RefPtr() { reset(); }

    // reset() leaves a handle that already holds the object alone.
    RefPtr& operator=(const RefPtr& other) {  // NOLINT(bugprone-unhandled-self-assignment)
        reset(other.m_object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        reset(object);
        return *this;
    }

    void reset(T* object = nullptr) {
        if (object == m_object) return;
        if (object) object->retain();
        T* old = std::exchange(m_object, object);
        if (old) old->release();
    }

    [[nodiscard]] T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    operator T*() const { return m_object; }  // NOLINT(google-explicit-constructor)

private:
    T* m_object = nullptr;
};

}  // namespace eng
