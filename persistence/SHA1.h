#pragma once

#include <cstdint>

/// SHA-1 message digest (FIPS 180-1) for messages of up to 2^64 - 1 bits.
/// Feed bytes with `Input` or `<<`, then read the five result words with
/// `Result`. Feeding after the result was taken corrupts the object until the
/// next `Reset`.
class SHA1 {
public:
    SHA1();
    virtual ~SHA1() = default;

    void Reset();

    void Input(const unsigned char* bytes, unsigned length);
    void Input(const char* bytes, unsigned length);
    void Input(unsigned char byte);
    void Input(char byte);

    /// Appends the bytes of a zero-terminated text, without the terminator.
    SHA1& operator<<(const char* text);
    SHA1& operator<<(const unsigned char* text);
    SHA1& operator<<(char byte);
    SHA1& operator<<(unsigned char byte);

    /// Writes the five chaining words into `words`; false (and nothing written)
    /// when the object is corrupted. Padding happens once, so asking again
    /// gives the same words.
    bool Result(unsigned* words);

private:
    void PadMessage();
    void ProcessMessageBlock();

    std::uint32_t m_h[5];
    std::uint32_t m_lengthLow;
    std::uint32_t m_lengthHigh;
    unsigned char m_messageBlock[64];
    int m_messageBlockIndex;
    bool m_computed;
    bool m_corrupted;
};
