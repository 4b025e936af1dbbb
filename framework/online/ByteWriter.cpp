/*
 * Appends encoded values to a byte vector under a fixed limit. An append first asks reserveRoom(),
 * which admits its bytes whole or not at all and latches m_overflowed, so nothing later slips in
 * behind a missing field. Varints, and the zig-zag, quantized and text writers built on them, end
 * in writeBytes(). truncate() clears the latch, so writing can go on after an item is dropped.
 */
#include "framework/online/ByteWriter.h"

#include <cmath>
#include <string>

#include "framework/online/Protocol.h"
#include "framework/online/TextRules.h"

namespace online {

bool ByteWriter::reserveRoom(std::size_t count) {
    // The subtraction cannot wrap, since the vector grows only by what was admitted here.
    if (m_overflowed || m_limit - m_bytes.size() < count) {
        m_overflowed = true;
        return false;
    }
    return true;
}

void ByteWriter::writeU8(std::uint8_t value) {
    if (reserveRoom(1)) m_bytes.push_back(value);
}

void ByteWriter::writeU16(std::uint16_t value) {
    if (!reserveRoom(2)) return;
    m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::writeU32(std::uint32_t value) {
    if (!reserveRoom(4)) return;
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFFu));
}

void ByteWriter::writeVarU64(std::uint64_t value) {
    // Ten groups of seven bits cover 64. 300 goes out as AC 02, and the do-while gives 0 its one
    // byte.
    std::uint8_t buffer[10];
    std::size_t length = 0;
    do {
        auto byte = static_cast<std::uint8_t>(value & 0x7Fu);
        value >>= 7;
        if (value != 0) byte |= 0x80u;
        buffer[length++] = byte;
    } while (value != 0);
    writeBytes({buffer, length});
}

void ByteWriter::writeVarI32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // -2 shifts to 0xFFFFFFFC and flips to 3; 2 becomes 4.
    writeVarU32((bits << 1) ^ (value < 0 ? 0xFFFFFFFFu : 0u));
}

void ByteWriter::writeVarI64(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    writeVarU64((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : std::uint64_t{0}));
}

void ByteWriter::writeQuantizedU(float value, float stepsPerUnit) {
    const double steps = std::round(static_cast<double>(value) * static_cast<double>(stepsPerUnit));
    std::uint32_t out = 0;
    // The bounds are tested before the cast, which is undefined for a double out of range. NaN
    // fails both tests and leaves 0.
    if (steps >= 4294967295.0) {
        out = 0xFFFFFFFFu;
    } else if (steps > 0.0) {
        out = static_cast<std::uint32_t>(steps);
    }
    writeVarU32(out);
}

void ByteWriter::writeText(std::string_view text, std::size_t maxBytes) {
    const std::string cut = TextRules::cutText(text, maxBytes);
    // The length counts the text after cutting, which is what follows it.
    writeVarU32(static_cast<std::uint32_t>(cut.size()));
    writeBytes({reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()});
}

void ByteWriter::writeNickname(std::string_view nickname) {
    writeText(TextRules::cutNickname(nickname), kMaxTextBytes);
}

void ByteWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    if (reserveRoom(bytes.size())) m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::truncate(std::size_t size) {
    if (size < m_bytes.size()) m_bytes.resize(size);
    m_overflowed = false;
}

}  // namespace online
