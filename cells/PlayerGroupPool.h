#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// The physics groups of the players of one cells scene. Each player's cells
/// share a positive group, so that they push each other while no two players'
/// cells do; the physics keeps groups in 16 bits. Groups are the layer's
/// object ids as long as those fit; past that, a new player gets the lowest
/// group that a removed player gave back, so no two live players ever share
/// one however long the scene runs.
class PlayerGroupPool {
public:
    /// The largest group the physics can tell apart.
    static constexpr int kMaxGroup = 32767;

    /// The group of a new player whose object id is `id`.
    [[nodiscard]] int take(int id);
    /// A removed player's group, free for a later player.
    void release(int group);

    [[nodiscard]] std::size_t getFreeCount() const { return m_freeCount; }

private:
    // One bit per group, set while free: made once, so that players leaving
    // allocate nothing.
    std::vector<std::uint64_t> m_free;
    std::size_t m_freeCount = 0;
};
