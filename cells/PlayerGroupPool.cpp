/*
 * Keeps the groups given back as bits in 64-bit words and hands out the lowest set one; the count
 * must match the set bits.
 */
#include "cells/PlayerGroupPool.h"

#include <bit>

namespace {
constexpr std::size_t kWordBits = 64;
}  // namespace

int PlayerGroupPool::take(int id) {
    // Below the limit the ids are fresh, so runs of ordinary length keep the
    // groups they always had.
    if (id >= 1 && id <= kMaxGroup) return id;
    if (m_freeCount == 0) return kMaxGroup;
    for (std::size_t word = 0; word < m_free.size(); ++word) {
        if (m_free[word] == 0) continue;
        const auto bit = static_cast<std::size_t>(std::countr_zero(m_free[word]));
        m_free[word] &= ~(std::uint64_t{1} << bit);
        --m_freeCount;
        // Word 2 with bit 2 set gives group 130.
        return static_cast<int>(word * kWordBits + bit);
    }
    return kMaxGroup;
}

void PlayerGroupPool::release(int group) {
    if (group < 1 || group > kMaxGroup) return;
    // 32767 / 64 + 1 makes 512 words, so bit 32767 still fits.
    if (m_free.empty()) m_free.assign(static_cast<std::size_t>(kMaxGroup) / kWordBits + 1, 0);
    const auto index = static_cast<std::size_t>(group);
    std::uint64_t& word = m_free[index / kWordBits];
    const std::uint64_t mask = std::uint64_t{1} << (index % kWordBits);
    // A group released twice counts once.
    if ((word & mask) != 0) return;
    word |= mask;
    ++m_freeCount;
}
