/*
 * Decodes a packet front to back through one cursor, m_position, which moves only after a bounds
 * check. take() is that check for the fixed-width and raw reads, and varints reach it byte by byte
 * through readU8(). The first failure lands in m_error and makes take() refuse from then on, so
 * later reads return zeros or empties and the cursor stays put. Checks on meaning, such as range,
 * count and UTF-8, run after the bytes are consumed and report through the same fail().
 */
#include "framework/online/ByteReader.h"

#include <string_view>

#include "framework/online/Protocol.h"
#include "framework/online/TextRules.h"

namespace online {

// The reason must not be empty: ok() tests m_error for emptiness, so an empty one would record no
// failure.
void ByteReader::fail(const std::string& reason) {
    if (m_error.empty()) m_error = reason;
}

// Only checks; the caller moves m_position. Comparing against remaining(), not adding count to the
// position, keeps a huge count from wrapping round.
bool ByteReader::take(std::size_t count) {
    if (!ok()) return false;
    if (remaining() < count) {
        fail("the packet ends early (at byte " + std::to_string(m_position) + ")");
        return false;
    }
    return true;
}

std::uint8_t ByteReader::readU8() {
    if (!take(1)) return 0;
    return m_bytes[m_position++];
}

std::uint16_t ByteReader::readU16() {
    if (!take(2)) return 0;
    const auto value = static_cast<std::uint16_t>(m_bytes[m_position] | (m_bytes[m_position + 1] << 8));
    m_position += 2;
    return value;
}

std::uint32_t ByteReader::readU32() {
    if (!take(4)) return 0;
    std::uint32_t value = 0;
    // The low byte comes first on the wire, so the loop starts at the last one: 01 02 00 00 gives
    // 0x0201, 513.
    for (int i = 3; i >= 0; --i) value = (value << 8) | m_bytes[m_position + static_cast<std::size_t>(i)];
    m_position += 4;
    return value;
}

// Each byte adds seven bits, low group first: AC 02 gives 0x2C | (2 << 7) = 300. For 32 bits the
// fifth byte has shift 28 and room for four bits, so a payload of 0x10 fails there, and a sixth
// byte (shift 35) fails whatever it holds, which bounds the loop.
std::uint64_t ByteReader::readVarBits(int bits) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = readU8();
        if (!ok()) return 0;
        const std::uint64_t payload = byte & 0x7Fu;
        // A varint must be the shortest of its value and fit its width: one
        // value, one spelling, so nothing smuggles bits past a bound check.
        if (shift >= bits || (bits - shift < 7 && (payload >> (bits - shift)) != 0)) {
            fail("a number is wider than its field (at byte " + std::to_string(m_position - 1) + ")");
            return 0;
        }
        value |= payload << shift;
        if ((byte & 0x80u) == 0) {
            // A final zero byte adds nothing, so 80 00 is refused as a second spelling of 0; a
            // lone 00 has shift 0 and passes.
            if (byte == 0 && shift != 0) {
                fail("a number is not written in its shortest form");
                return 0;
            }
            return value;
        }
    }
}

std::uint32_t ByteReader::readVarU32() { return static_cast<std::uint32_t>(readVarBits(32)); }

std::uint64_t ByteReader::readVarU64() { return readVarBits(64); }

std::int32_t ByteReader::readVarI32() {
    const std::uint32_t bits = readVarU32();
    // Undoes the zig-zag: an odd value flips every bit, so 3 becomes 1 ^ 0xFFFFFFFF = -2, while 4
    // becomes 2.
    return static_cast<std::int32_t>((bits >> 1) ^ (0u - (bits & 1u)));
}

std::int64_t ByteReader::readVarI64() {
    const std::uint64_t bits = readVarU64();
    return static_cast<std::int64_t>((bits >> 1) ^ (std::uint64_t{0} - (bits & 1u)));
}

std::uint32_t ByteReader::readVarU32Max(std::uint32_t max, const char* what) {
    const std::uint32_t value = readVarU32();
    if (value > max) {
        fail(std::string(what) + " is out of range (" + std::to_string(value) + ")");
        return 0;
    }
    return value;
}

float ByteReader::readQuantizedU(float stepsPerUnit) {
    // Divides in double because a float cannot hold every 32-bit step count exactly. At 8 steps a
    // unit, 1000 reads as 125.
    return static_cast<float>(static_cast<double>(readVarU32()) / static_cast<double>(stepsPerUnit));
}

std::size_t ByteReader::readCount(std::size_t bound, std::size_t minBytesEach, const char* what) {
    const std::uint32_t count = readVarU32();
    if (!ok()) return 0;
    if (count > bound) {
        fail(std::string("too many ") + what + " (" + std::to_string(count) + ", at most " +
             std::to_string(bound) + ")");
        return 0;
    }
    // Dividing avoids the overflow a product could have. With 10 bytes left and 4 an element, 10 /
    // 4 = 2, so a count of 3 fails.
    if (minBytesEach != 0 && count > remaining() / minBytesEach) {
        fail(std::string("the packet is too short for its ") + what);
        return 0;
    }
    return count;
}

std::string ByteReader::readText(std::size_t maxBytes) {
    const std::size_t length = readCount(maxBytes, 1, "bytes of text");
    // After a refused count the length is 0 and the span empty, so one ok() test covers both
    // reads.
    const std::span<const std::uint8_t> bytes = readBytes(length);
    if (!ok()) return {};
    std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!TextRules::isWellFormed(text)) {
        fail("a text is not well-formed UTF-8");
        return {};
    }
    return text;
}

std::string ByteReader::readNickname() {
    std::string text = readText(kMaxTextBytes);
    if (ok() && !TextRules::isNickname(text)) {
        fail("a name is too long or holds control characters");
        return {};
    }
    return text;
}

// The span views the packet's own bytes, so it lasts only as long as the buffer the reader was
// built on.
std::span<const std::uint8_t> ByteReader::readBytes(std::size_t count) {
    if (!take(count)) return {};
    const std::span<const std::uint8_t> bytes = m_bytes.subspan(m_position, count);
    m_position += count;
    return bytes;
}

bool ByteReader::finish() {
    if (ok() && remaining() != 0) fail(std::to_string(remaining()) + " bytes follow the message");
    return ok();
}

}  // namespace online
