#include "cells/SparePins.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "cells/PinNodeCells.h"

SparePins::SparePins() = default;

SparePins::~SparePins() = default;

void SparePins::keep(PinNodeCells* pin) {
    if (m_count == m_ring.size()) {
        if (m_count == kPlaces) return;
        // Grown with the stream of eaten pellets, the oldest first again.
        std::rotate(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_head), m_ring.end());
        m_head = 0;
        m_ring.resize(std::min(kPlaces, std::max<std::size_t>(64, 2 * m_ring.size())));
    }
    m_ring[(m_head + m_count) % m_ring.size()] = pin;
    ++m_count;
}

eng::RefPtr<PinNodeCells> SparePins::take() {
    // Each kept pellet is looked at once at most.
    const std::size_t looks = std::min<std::size_t>(kLooks, m_count);
    for (std::size_t look = 0; look < looks; ++look) {
        eng::RefPtr<PinNodeCells> pin = std::move(m_ring[m_head]);
        m_head = (m_head + 1) % m_ring.size();
        --m_count;
        // The handle is its only holder besides any near list.
        if (pin->referenceCount() == 1) return pin;
        m_ring[(m_head + m_count) % m_ring.size()] = std::move(pin);
        ++m_count;
    }
    return nullptr;
}
