/*
 * Keeps the newest points in a fixed array, overwriting the oldest once it is full.
 */
#include "snakes/online/HeadPathRing.h"

namespace online {

void HeadPathRing::push(eng::Point2 head) {
    m_points[m_next] = head;
    m_next = (m_next + 1) % m_points.size();
    if (m_size < m_points.size()) ++m_size;
}

void HeadPathRing::copyTo(std::vector<eng::Point2>& out) const {
    out.clear();
    out.reserve(m_size);
    // Adding the capacity first keeps the unsigned subtraction from wrapping: capacity 8, m_next 2
    // and 5 stored start at index 5.
    const std::size_t oldest = (m_next + m_points.size() - m_size) % m_points.size();
    for (std::size_t i = 0; i < m_size; ++i) out.push_back(m_points[(oldest + i) % m_points.size()]);
}

}  // namespace online
