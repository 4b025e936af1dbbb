#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"

/// Nodes out of the world (eaten pellets, the name labels of cells gone)
/// kept to be made into new ones, so that the steady stream of nodes leaving
/// and coming allocates nothing. A node is handed out only once nobody but
/// the spares holds it: a list that still names an eaten pellet, or a cell
/// that still has its label, must never see it come back somewhere else.
///
/// A ring of up to a fixed number of places: the oldest kept is looked at
/// first, a node still held elsewhere goes round to the back, and a few looks
/// at most are taken per request, so that neither keeping nor taking depends
/// on how many are kept. With every place taken, a node is let go.
template <class T>
class SpareNodes {
public:
    // A crowd eats a thousand pellets a pass, and a near list may name an
    // eaten one for 50 frames: the places hold about that many passes.
    static constexpr std::size_t kPlaces = 16384;
    static constexpr std::size_t kLooks = 8;

    /// Keeps `node` if a place is free.
    void keep(T* node) {
        if (m_count == m_ring.size()) {
            if (m_count == kPlaces) return;
            // Grown with the stream of nodes, the oldest first again.
            std::rotate(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_head), m_ring.end());
            m_head = 0;
            m_ring.resize(std::min(kPlaces, std::max<std::size_t>(64, 2 * m_ring.size())));
        }
        m_ring[(m_head + m_count) % m_ring.size()] = node;
        ++m_count;
    }

    /// A kept node that only the spares held, now held by the handle alone;
    /// null if none of the looks found one.
    [[nodiscard]] eng::RefPtr<T> take() {
        // Each kept node is looked at once at most.
        const std::size_t looks = std::min(kLooks, m_count);
        for (std::size_t look = 0; look < looks; ++look) {
            eng::RefPtr<T> node = std::move(m_ring[m_head]);
            m_head = (m_head + 1) % m_ring.size();
            --m_count;
            if (node->referenceCount() == 1) return node;
            m_ring[(m_head + m_count) % m_ring.size()] = std::move(node);
            ++m_count;
        }
        return nullptr;
    }

    [[nodiscard]] std::size_t size() const { return m_count; }

private:
    std::vector<eng::RefPtr<T>> m_ring;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};
