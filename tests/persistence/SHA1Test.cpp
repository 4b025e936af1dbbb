/*
 * Checks the SHA1 class and the SaveHelper::getSHA1 text digest against known digests. Input is
 * fed whole, byte by byte or through the stream operator, and Result then closes the message.
 * After that, further bytes invalidate the object until Reset, while asking for the result again
 * is allowed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "persistence/SHA1.h"
#include "persistence/SaveHelper.h"

namespace {

// Each word is padded to eight digits, since a digest may start with zeros, as the one for 64
// letters does. Five words make 40 characters, plus one for the terminator. A refused Result gives
// a text that matches no digest.
std::string hexOf(SHA1& sha) {
    unsigned words[5];
    if (!sha.Result(words)) return "corrupted";
    char hex[41];
    std::snprintf(hex, sizeof hex, "%08X%08X%08X%08X%08X", words[0], words[1], words[2], words[3], words[4]);
    return hex;
}

struct DigestCase {
    std::string message;
    const char* digest;
};

// GoogleTest calls this to describe a parameter; printing the size keeps the message of a million
// letters out of the test output.
void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.message.size() << " bytes"; }

class SHA1Vectors : public ::testing::TestWithParam<DigestCase> {};

// The FIPS 180-1 vectors, and lengths around the padding boundaries (55 bytes
// still fit the length into the block, 56 need a second one).
INSTANTIATE_TEST_SUITE_P(
    Fips, SHA1Vectors,
    ::testing::Values(DigestCase{"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
                      DigestCase{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                                 "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
                      DigestCase{std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
                      DigestCase{"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
                      DigestCase{std::string(55, 'a'), "C1C8BBDC22796E28C0E15163D20899B65621D65A"},
                      DigestCase{std::string(56, 'a'), "C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
                      DigestCase{std::string(63, 'a'), "03F09F5B158A7A8CDAD920BDDC29B81C18A551F5"},
                      DigestCase{std::string(64, 'a'), "0098BA824B5C16427BD7A1122A5A442A25EC644D"},
                      DigestCase{std::string(119, 'a'), "EE971065AAA017E0632A8CA6C77BB3BF8B1DFC56"}));

TEST_P(SHA1Vectors, WholeInputAndTextDigestMatch) {
    SHA1 sha;
    sha.Input(GetParam().message.data(), static_cast<unsigned>(GetParam().message.size()));
    EXPECT_EQ(hexOf(sha), GetParam().digest);
    EXPECT_EQ(SaveHelper::getSHA1(GetParam().message), GetParam().digest);
}

TEST(SHA1, ByteByByteStreamingGivesTheSameDigest) {
    SHA1 sha;
    // These 56 bytes are the shortest length that needs a second block for padding, so single-byte
    // input is checked across that boundary.
    for (char c : std::string("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")) sha << c;
    EXPECT_EQ(hexOf(sha), "84983E441C3BD26EBAAE4AA1F95129E5E54670F1");
}

TEST(SHA1, ResultTwiceDoesNotPadAgain) {
    SHA1 sha;
    sha << "abc";
    EXPECT_EQ(hexOf(sha), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    // Padding a second time would feed extra bytes into the finished state and change the digest.
    EXPECT_EQ(hexOf(sha), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(SHA1, InputAfterResultCorruptsUntilReset) {
    SHA1 sha;
    sha << "ab";
    unsigned words[5];
    ASSERT_TRUE(sha.Result(words));
    sha.Input(static_cast<unsigned char>('c'));
    EXPECT_FALSE(sha.Result(words));
    // The failure sticks: later input neither clears it nor makes Result succeed.
    sha.Input("more", 4);
    EXPECT_FALSE(sha.Result(words));

    sha.Reset();
    sha << "abc";
    EXPECT_EQ(hexOf(sha), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(SHA1, EmptyInputAfterResultChangesNothing) {
    SHA1 sha;
    sha << "abc";
    unsigned words[5];
    ASSERT_TRUE(sha.Result(words));
    // The length decides, not the pointer: zero bytes leave the finished digest valid, where a
    // single byte would spoil it.
    sha.Input("x", 0);
    EXPECT_EQ(hexOf(sha), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(SHA1, TextDigestStopsAtTheFirstZeroByte) {
    // The explicit length of 7 puts the zero byte and "def" into the string. The expected digest
    // is that of "abc" alone, so the text after the zero does not count.
    EXPECT_EQ(SaveHelper::getSHA1(std::string("abc\0def", 7)), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

}  // namespace
