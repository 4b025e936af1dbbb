/*
 * Checks how NetAddress::parse reads a host with or without a port, and how toString() writes it
 * back. Two tables each feed one parameterised test: texts that must be read, and texts that must
 * be refused with an exact message. parse is given a port for texts that name none, and reports
 * through its return value, the address and the error string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/net/NetAddress.h"

using eng::net::NetAddress;

namespace {

struct ReadCase {
    const char* text;
    const char* host;
    std::uint16_t port;
};

class NetAddressReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NetAddressReads, HostAndPort) {
    const ReadCase& c = GetParam();
    NetAddress address;
    // Filled beforehand so that the last check proves success clears it.
    std::string error = "left over";
    ASSERT_TRUE(NetAddress::parse(c.text, 7000, address, error)) << error;
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    EXPECT_TRUE(error.empty());
}

// Cases without a port expect the 7000 that the test passes in; 1 and 65535 are the lowest and
// highest ports.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetAddressReads,
    ::testing::Values(ReadCase{"127.0.0.1", "127.0.0.1", 7000}, ReadCase{"127.0.0.1:4000", "127.0.0.1", 4000},
                      ReadCase{"localhost:1", "localhost", 1},
                      ReadCase{"arena-3.example.org:65535", "arena-3.example.org", 65535},
                      ReadCase{"0.0.0.0", "0.0.0.0", 7000},
                      ReadCase{"255.255.255.255:80", "255.255.255.255", 80},
                      ReadCase{"Server9", "Server9", 7000}));

struct RefuseCase {
    const char* text;
    const char* error;
};

class NetAddressRefuses : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(NetAddressRefuses, WithOneLine) {
    const RefuseCase& c = GetParam();
    // Neither value occurs in the cases, so a failing parse that wrote to the address would show.
    NetAddress address{"untouched", 9};
    std::string error;
    EXPECT_FALSE(NetAddress::parse(c.text, 7000, address, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(address.host, "untouched");
    EXPECT_EQ(address.port, 9);
}

// "x:000000080" is refused although its value would be 80, so the number of digits matters too.
// "1.2.3" is not accepted as a name: digits and dots must form a full four-part address.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetAddressRefuses,
    ::testing::Values(
        RefuseCase{"x:99999", "bad port in 'x:99999'"}, RefuseCase{"x:0", "bad port in 'x:0'"},
        RefuseCase{"x:", "bad port in 'x:'"}, RefuseCase{"x:12a", "bad port in 'x:12a'"},
        RefuseCase{"x:-1", "bad port in 'x:-1'"}, RefuseCase{"x:000000080", "bad port in 'x:000000080'"},
        RefuseCase{"", "no host in ''"}, RefuseCase{":4000", "no host in ':4000'"},
        RefuseCase{"300.1.1.1", "bad host in '300.1.1.1'"}, RefuseCase{"1.2.3", "bad host in '1.2.3'"},
        RefuseCase{"1.2.3.4.5:80", "bad host in '1.2.3.4.5:80'"}, RefuseCase{"::1", "bad host in '::1'"},
        RefuseCase{"[::1]:80", "bad host in '[::1]:80'"}, RefuseCase{"my host", "bad host in 'my host'"},
        RefuseCase{"-lead.example", "bad host in '-lead.example'"},
        RefuseCase{"a..b", "bad host in 'a..b'"}));

TEST(NetAddressTest, WritesHostColonPort) {
    EXPECT_EQ((NetAddress{"127.0.0.1", 4000}).toString(), "127.0.0.1:4000");
    NetAddress read;
    std::string error;
    // The fallback of 1 differs from 5123, so the port must come from the text.
    ASSERT_TRUE(NetAddress::parse("localhost:5123", 1, read, error));
    EXPECT_EQ(read.toString(), "localhost:5123");
}

}  // namespace
