#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace online {

/// Reads what `ByteWriter` writes from a received packet, trusting nothing:
/// every read past the end, every varint longer than its width, every count
/// over its bound and every ill-formed text records a failure. The first
/// failure is kept (for the log line); from then on reads give zeros and
/// empty texts, so a decoder reads its fields straight through and asks
/// `ok()` once, without acting on values read after a failure.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::uint32_t readVarU32();
    std::uint64_t readVarU64();
    std::int32_t readVarI32();
    std::int64_t readVarI64();
    /// A varint of at most `max`; a larger one fails as `what` out of range.
    std::uint32_t readVarU32Max(std::uint32_t max, const char* what);
    float readQuantizedU(float stepsPerUnit);
    /// A count of elements that follow, each taking at least
    /// `minBytesEach` bytes: refused over `bound` or over what the bytes
    /// left could hold, so a caller may reserve that many before reading them.
    std::size_t readCount(std::size_t bound, std::size_t minBytesEach, const char* what);
    /// Well-formed UTF-8 of at most `maxBytes`.
    std::string readText(std::size_t maxBytes);
    /// Text that is also a nickname: at most kMaxNicknameCodePoints, no
    /// control characters.
    std::string readNickname();
    /// `count` raw bytes.
    std::span<const std::uint8_t> readBytes(std::size_t count);

    /// Fails unless every byte was read: a packet longer than its message is
    /// not that message.
    bool finish();
    /// Records `reason` unless a failure is already recorded.
    void fail(const std::string& reason);

    [[nodiscard]] bool ok() const { return m_error.empty(); }
    [[nodiscard]] const std::string& error() const { return m_error; }
    [[nodiscard]] std::size_t remaining() const { return m_bytes.size() - m_position; }
    [[nodiscard]] std::size_t position() const { return m_position; }

private:
    bool take(std::size_t count);
    std::uint64_t readVarBits(int bits);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
    std::string m_error;
};

}  // namespace online
