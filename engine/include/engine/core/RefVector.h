#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng {

/// A list that retains its members: an object is "retained by the list" from
/// `pushBack` until it is erased or the list is cleared or destroyed.
template <class T>
class RefVector {
public:
    using iterator = typename std::vector<T*>::iterator;
    using const_iterator = typename std::vector<T*>::const_iterator;

    RefVector() = default;
    RefVector(const RefVector& other) : m_items(other.m_items) { retainAll(); }
    RefVector(RefVector&& other) noexcept : m_items(std::move(other.m_items)) { other.m_items.clear(); }
    ~RefVector() { clear(); }
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            m_items.swap(other.m_items);
        }
        return *this;
    }

    void pushBack(T* object) {
        object->retain();
        m_items.push_back(object);
    }
    void insert(std::size_t index, T* object) {
        object->retain();
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), object);
    }
    /// Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* object) {
        auto it = std::find(m_items.begin(), m_items.end(), object);
        if (it == m_items.end()) return false;
        m_items.erase(it);
        object->release();
        return true;
    }
    /// Removes every member for which `pred` holds, keeping the order of the
    /// rest, in one pass however many go (`pred` sees the members in order);
    /// returns how many went.
    template <class Pred>
    std::size_t eraseIf(Pred pred) {
        // The members that go wait in storage kept for every list of this
        // kind, taken while in use, so that a release erasing from another
        // such list gets storage of its own.
        std::vector<T*> gone = std::move(goneSpare());
        gone.clear();
        std::size_t kept = 0;
        for (T* object : m_items) {
            if (pred(object)) {
                gone.push_back(object);
            } else {
                m_items[kept++] = object;
            }
        }
        m_items.resize(kept);
        for (T* object : gone) object->release();
        const std::size_t count = gone.size();
        gone.clear();
        goneSpare() = std::move(gone);
        return count;
    }
    void erase(std::size_t index) {
        T* object = m_items[index];
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    void clear() {
        std::vector<T*> old;
        old.swap(m_items);
        for (T* object : old) object->release();
    }
    /// As `clear` (the list is empty while the members are released, in
    /// order), and the storage is kept for the next members if nothing joined
    /// meanwhile. The list must outlive the releases.
    void clearKeepingStorage() {
        std::vector<T*> old;
        old.swap(m_items);
        for (T* object : old) object->release();
        if (m_items.empty()) {
            old.clear();
            m_items.swap(old);
        }
    }
    void reserve(std::size_t n) { m_items.reserve(n); }
    [[nodiscard]] std::size_t capacity() const { return m_items.capacity(); }
    void swap(RefVector& other) noexcept { m_items.swap(other.m_items); }

    [[nodiscard]] bool contains(const T* object) const {
        return std::find(m_items.begin(), m_items.end(), object) != m_items.end();
    }
    [[nodiscard]] std::ptrdiff_t indexOf(const T* object) const {
        auto it = std::find(m_items.begin(), m_items.end(), object);
        return it == m_items.end() ? -1 : it - m_items.begin();
    }
    [[nodiscard]] T* at(std::size_t index) const { return m_items[index]; }
    T* operator[](std::size_t index) const { return m_items[index]; }
    [[nodiscard]] T* front() const { return m_items.front(); }
    [[nodiscard]] T* back() const { return m_items.back(); }
    [[nodiscard]] std::size_t size() const { return m_items.size(); }
    [[nodiscard]] bool empty() const { return m_items.empty(); }
    /// A plain snapshot, for iterating while the list may change.
    [[nodiscard]] std::vector<T*> snapshot() const { return m_items; }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    static std::vector<T*>& goneSpare() {
        static thread_local std::vector<T*> spare;
        return spare;
    }
    void retainAll() {
        for (T* object : m_items) object->retain();
    }
    std::vector<T*> m_items;
};

}  // namespace eng
