#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"

/// A head's list of nearby objects of one kind, retaining its members like a
/// `RefVector`. A refresh lists each member under a key that orders the list
/// and that the member keeps while listed (a segment: its snake's world
/// order and its place in the body; a pellet: its world sequence). While the
/// keys ascend, a refresh keeps the references of the members listed before
/// under the same key instead of giving them up and taking them again: a
/// refresh of a crowded neighbourhood finds mostly what it found the last
/// time, and every reference touches a member nothing else reads then.
template <class T>
class NearList {
public:
    using Key = std::uint64_t;
    struct Found {
        Key key;
        T* item;
    };

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        const_iterator() = default;
        explicit const_iterator(typename std::vector<eng::RefPtr<T>>::const_iterator it) : m_it(it) {}
        T* operator*() const { return m_it->get(); }
        T* operator[](difference_type n) const { return m_it[n].get(); }
        const_iterator& operator++() {
            ++m_it;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_it++); }
        const_iterator& operator--() {
            --m_it;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(m_it--); }
        const_iterator& operator+=(difference_type n) {
            m_it += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            m_it -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_it - b.m_it; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_it == b.m_it; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.m_it <=> b.m_it; }

    private:
        typename std::vector<eng::RefPtr<T>>::const_iterator m_it;
    };

    [[nodiscard]] std::size_t size() const { return m_items.size(); }
    [[nodiscard]] bool empty() const { return m_items.empty(); }
    T* operator[](std::size_t index) const { return m_items[index].get(); }
    [[nodiscard]] T* at(std::size_t index) const { return m_items.at(index).get(); }
    [[nodiscard]] T* front() const { return m_items.front().get(); }
    [[nodiscard]] T* back() const { return m_items.back().get(); }
    [[nodiscard]] const_iterator begin() const { return const_iterator(m_items.begin()); }
    [[nodiscard]] const_iterator end() const { return const_iterator(m_items.end()); }
    [[nodiscard]] bool contains(const T* item) const { return std::find(begin(), end(), item) != end(); }
    [[nodiscard]] std::vector<T*> snapshot() const { return {begin(), end()}; }
    /// Whether every member is listed under its key, the keys ascending.
    [[nodiscard]] bool isKeyed() const { return m_keyed; }

    /// Gives every member up, in list order.
    void clear() {
        m_keys.clear();
        m_keyed = true;
        m_spare.clear();
        m_spare.swap(m_items);
        m_spare.clear();
    }
    /// Members set without keys: later refreshes take every reference anew.
    void assign(const eng::RefVector<T>& items) {
        m_spare.clear();
        m_spare.reserve(items.size());
        for (T* item : items) m_spare.emplace_back(item);
        m_spare.swap(m_items);
        m_spare.clear();
        m_keys.clear();
        m_keyed = items.empty();
    }
    /// Adds a member at the end under `key`.
    void append(T* item, Key key) {
        if (m_keyed && (m_keys.empty() || m_keys.back() < key)) {
            m_keys.push_back(key);
        } else {
            m_keyed = false;
            m_keys.clear();
        }
        m_items.emplace_back(item);
    }
    /// Adds `found` at the end, each member under its key.
    void appendAll(const std::vector<Found>& found) {
        for (const Found& f : found) append(f.item, f.key);
    }
    /// The list becomes `found`, whose keys ascend unless `keyed` is false
    /// (then they say nothing). A member already listed under the same key
    /// keeps its reference; the others are given up in list order once the
    /// new ones are held.
    void replace(const std::vector<Found>& found, bool keyed = true) {
        m_spare.clear();
        m_spare.reserve(found.size());
        m_spareKeys.clear();
        m_spareKeys.reserve(found.size());
        bool ascending = keyed;
        std::size_t old = 0;
        for (const Found& f : found) {
            if (!m_spareKeys.empty() && !(m_spareKeys.back() < f.key)) ascending = false;
            if (ascending && m_keyed) {
                while (old < m_keys.size() && m_keys[old] < f.key) ++old;
            }
            if (ascending && m_keyed && old < m_keys.size() && m_keys[old] == f.key &&
                m_items[old].get() == f.item) {
                m_spare.push_back(std::move(m_items[old]));
                ++old;
            } else {
                m_spare.emplace_back(f.item);
            }
            m_spareKeys.push_back(f.key);
        }
        m_spare.swap(m_items);
        m_spareKeys.swap(m_keys);
        m_keyed = ascending;
        if (!ascending) m_keys.clear();
        m_spare.clear();
    }
    /// Takes out the members for which `pred` holds, keeping the order of the
    /// rest; with keys, only the members listed under keys in [lo, hi] are
    /// asked. Returns how many went.
    template <class Pred>
    std::size_t eraseIf(Pred pred, Key lo = 0, Key hi = ~Key{0}) {
        std::size_t first = 0;
        std::size_t last = m_items.size();
        if (m_keyed) {
            first =
                static_cast<std::size_t>(std::lower_bound(m_keys.begin(), m_keys.end(), lo) - m_keys.begin());
            last =
                static_cast<std::size_t>(std::upper_bound(m_keys.begin(), m_keys.end(), hi) - m_keys.begin());
        }
        std::size_t kept = first;
        m_spare.clear();
        for (std::size_t i = first; i < last; ++i) {
            if (pred(m_items[i].get())) {
                m_spare.push_back(std::move(m_items[i]));
            } else {
                if (kept != i) {
                    m_items[kept] = std::move(m_items[i]);
                    if (m_keyed) m_keys[kept] = m_keys[i];
                }
                ++kept;
            }
        }
        const std::size_t gone = last - kept;
        if (gone > 0) {
            std::move(m_items.begin() + static_cast<std::ptrdiff_t>(last), m_items.end(),
                      m_items.begin() + static_cast<std::ptrdiff_t>(kept));
            m_items.resize(m_items.size() - gone);
            if (m_keyed) {
                m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(kept),
                             m_keys.begin() + static_cast<std::ptrdiff_t>(last));
            }
        }
        m_spare.clear();
        return gone;
    }

private:
    std::vector<eng::RefPtr<T>> m_items;
    std::vector<Key> m_keys;  // empty unless keyed
    bool m_keyed = true;
    // Storage kept between refreshes.
    std::vector<eng::RefPtr<T>> m_spare;
    std::vector<Key> m_spareKeys;
};
