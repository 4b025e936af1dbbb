#pragma once

#include <cstdint>

/// A bot's draws: a hash of its number and the moment (a step, or a period of
/// steps), so that the bots take nothing from the game's random sources.
inline std::uint32_t botDraw(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}
