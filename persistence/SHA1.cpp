/*
 * Hashes a byte stream in blocks of 64 bytes. `Input` gathers bytes in the message block and
 * compresses it whenever it fills, so a message may arrive in pieces and is never held whole. The
 * first `Result` pads and compresses what is left, then copies out the chaining words. Once the
 * corrupted flag is set, input is ignored and `Result` fails until `Reset`.
 */
#include "persistence/SHA1.h"

#include <cstring>

namespace {

// `bits` must be 1 to 31, since a shift by 32 is undefined; the callers pass 1, 5 and 30. Rotating
// 0x80000001 by 1 gives 0x00000003.
constexpr std::uint32_t rotateLeft(std::uint32_t word, int bits) {
    return (word << bits) | (word >> (32 - bits));
}

}  // namespace

SHA1::SHA1() { Reset(); }

void SHA1::Reset() {
    m_h[0] = 0x67452301u;
    m_h[1] = 0xEFCDAB89u;
    m_h[2] = 0x98BADCFEu;
    m_h[3] = 0x10325476u;
    m_h[4] = 0xC3D2E1F0u;
    m_lengthLow = 0;
    m_lengthHigh = 0;
    std::memset(m_messageBlock, 0, sizeof m_messageBlock);
    m_messageBlockIndex = 0;
    m_computed = false;
    m_corrupted = false;
}

void SHA1::Input(const unsigned char* bytes, unsigned length) {
    if (length == 0) return;
    if (m_computed || m_corrupted || bytes == nullptr) {
        m_corrupted = true;
        return;
    }
    for (unsigned i = 0; i < length && !m_corrupted; ++i) {
        m_messageBlock[m_messageBlockIndex++] = bytes[i];
        // The length counts bits. Steps of 8 divide 2^32 evenly, so the low word wraps to exactly
        // 0, after 2^29 bytes, and the test below catches each carry.
        m_lengthLow += 8;
        if (m_lengthLow == 0) {
            ++m_lengthHigh;
            // The 64-bit bit count wrapped: the message is too long to digest.
            if (m_lengthHigh == 0) m_corrupted = true;
        }
        if (m_messageBlockIndex == 64) ProcessMessageBlock();
    }
}

void SHA1::Input(const char* bytes, unsigned length) {
    Input(reinterpret_cast<const unsigned char*>(bytes), length);
}

void SHA1::Input(unsigned char byte) { Input(&byte, 1); }

void SHA1::Input(char byte) { Input(reinterpret_cast<const unsigned char*>(&byte), 1); }

SHA1& SHA1::operator<<(const char* text) {
    if (text) Input(text, static_cast<unsigned>(std::strlen(text)));
    return *this;
}

SHA1& SHA1::operator<<(const unsigned char* text) { return *this << reinterpret_cast<const char*>(text); }

SHA1& SHA1::operator<<(char byte) {
    Input(byte);
    return *this;
}

SHA1& SHA1::operator<<(unsigned char byte) {
    Input(byte);
    return *this;
}

bool SHA1::Result(unsigned* words) {
    if (m_corrupted) return false;
    if (!m_computed) {
        PadMessage();
        m_computed = true;
    }
    for (int i = 0; i < 5; ++i) words[i] = m_h[i];
    return true;
}

void SHA1::ProcessMessageBlock() {
    constexpr std::uint32_t kConstants[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        // Big-endian whatever the host's byte order: the bytes 61 62 63 80 become 0x61626380.
        w[t] = static_cast<std::uint32_t>(m_messageBlock[t * 4]) << 24 |
               static_cast<std::uint32_t>(m_messageBlock[t * 4 + 1]) << 16 |
               static_cast<std::uint32_t>(m_messageBlock[t * 4 + 2]) << 8 |
               static_cast<std::uint32_t>(m_messageBlock[t * 4 + 3]);
    }
    for (int t = 16; t < 80; ++t) w[t] = rotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f;
        if (t < 20) {
            f = (b & c) | (~b & d);
        } else if (t < 40) {  // NOLINT(bugprone-branch-clone): the fourth round mixes as this one
            f = b ^ c ^ d;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
        } else {
            f = b ^ c ^ d;
        }
        // The sum relies on unsigned wrap-around modulo 2^32. Each constant serves 20 rounds: t =
        // 45 takes index 2.
        std::uint32_t temp = rotateLeft(a, 5) + f + e + w[t] + kConstants[t / 20];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = temp;
    }
    m_h[0] += a;
    m_h[1] += b;
    m_h[2] += c;
    m_h[3] += d;
    m_h[4] += e;
    m_messageBlockIndex = 0;
}

void SHA1::PadMessage() {
    // A one bit, zeros, then the 64-bit length: if the length no longer fits
    // into the current block, the padding spills into one more block.
    m_messageBlock[m_messageBlockIndex++] = 0x80;
    // 56 leaves 8 bytes for the length. A 55-byte message reaches index 56 with its 0x80 and fits;
    // one of 56 bytes reaches 57 and needs a second block.
    if (m_messageBlockIndex > 56) {
        while (m_messageBlockIndex < 64) m_messageBlock[m_messageBlockIndex++] = 0;
        ProcessMessageBlock();
    }
    while (m_messageBlockIndex < 56) m_messageBlock[m_messageBlockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        // High word first, most significant byte first: a 3-byte message has 24 bits, so byte 63
        // is 24 and bytes 56 to 62 are 0.
        m_messageBlock[56 + i] = static_cast<unsigned char>(m_lengthHigh >> (24 - 8 * i));
        m_messageBlock[60 + i] = static_cast<unsigned char>(m_lengthLow >> (24 - 8 * i));
    }
    ProcessMessageBlock();
}
