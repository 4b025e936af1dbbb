#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace online {

/// Builds a packet: fixed-width little-endian integers, varints, quantized
/// numbers and length-prefixed UTF-8 text, up to a byte limit. Writing past
/// the limit writes nothing more and marks the writer overflowed, so a caller
/// checks once at the end instead of after every field.
class ByteWriter {
public:
    explicit ByteWriter(std::size_t limit = SIZE_MAX) : m_limit(limit) {}

    void writeU8(std::uint8_t value);
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    /// Seven bits a byte, low first; the high bit says another byte follows.
    void writeVarU32(std::uint32_t value) { writeVarU64(value); }
    void writeVarU64(std::uint64_t value);
    /// Zig-zag first, so that small magnitudes of either sign stay short.
    void writeVarI32(std::int32_t value);
    void writeVarI64(std::int64_t value);
    /// `value` in steps of 1/stepsPerUnit, rounded to the nearest and held
    /// within 0 .. UINT32_MAX steps (not a number counts as 0).
    void writeQuantizedU(float value, float stepsPerUnit);
    /// UTF-8 of at most `maxBytes` (cut at a code point; ill-formed sequences
    /// become U+FFFD first), as a varint length and the bytes.
    void writeText(std::string_view text, std::size_t maxBytes);
    /// A player's name: control characters left out, cut at the longest a
    /// nickname may be, then written as text.
    void writeNickname(std::string_view nickname);
    void writeBytes(std::span<const std::uint8_t> bytes);

    [[nodiscard]] std::size_t size() const { return m_bytes.size(); }
    [[nodiscard]] bool overflowed() const { return m_overflowed; }
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    [[nodiscard]] std::vector<std::uint8_t> take() { return std::move(m_bytes); }
    /// Drops everything after the first `size` bytes (an item that did not fit).
    void truncate(std::size_t size);

private:
    bool reserveRoom(std::size_t count);

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_limit;
    bool m_overflowed = false;
};

}  // namespace online
