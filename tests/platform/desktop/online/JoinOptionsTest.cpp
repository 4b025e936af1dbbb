/*
 * Checks how --join is read, on its own and beside other options. Each address goes through both
 * parseRunnerOptions and parseJoinAddress, which must agree on what is refused; the options keep
 * the text as typed, and the address parser splits it into host and port.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/online/Protocol.h"
#include "platform/desktop/runner/RunnerOptions.h"

namespace {

using desktop::parseJoinAddress;
using desktop::parseRunnerOptions;

TEST(JoinOptionsTest, JoinTakesAHostAndAnOptionalPort) {
    struct Case {
        const char* value;
        const char* host;  // null: refused
        std::uint16_t port;
    };
    // The port limits are tried on both sides: 1 and 65535 pass, 0 and 65536 do not. A bare host
    // gets the default port, but a colon with nothing after it is refused.
    for (const Case& c :
         {Case{"127.0.0.1", "127.0.0.1", online::kDefaultPort}, Case{"127.0.0.1:5000", "127.0.0.1", 5000},
          Case{"localhost:1", "localhost", 1}, Case{"game.example:65535", "game.example", 65535},
          Case{":5000", nullptr, 0}, Case{"host:0", nullptr, 0}, Case{"host:65536", nullptr, 0},
          Case{"host:", nullptr, 0}, Case{"host:12x", nullptr, 0}, Case{"a b", nullptr, 0},
          Case{"a:b:1", nullptr, 0}}) {
        SCOPED_TRACE(c.value);
        const auto parsed = parseRunnerOptions({"--headless", "--join", c.value});
        const auto address = parseJoinAddress(c.value, online::kDefaultPort);
        if (!c.host) {
            EXPECT_FALSE(parsed.options);
            // rfind from position 0 can match just at the start, so this checks the prefix and
            // leaves the rest of the message open.
            EXPECT_EQ(parsed.error.rfind("--join: '", 0), 0u) << parsed.error;
            EXPECT_FALSE(address);
            continue;
        }
        ASSERT_TRUE(parsed.options) << parsed.error;
        EXPECT_EQ(parsed.options->join, c.value);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->first, c.host);
        EXPECT_EQ(address->second, c.port);
    }
}

// The messages are compared whole, so rewording one in the parser means changing it here.
TEST(JoinOptionsTest, JoinRefusesWhatARoomCannotBe) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    for (const Case& c : {Case{{"--join", "127.0.0.1", "--replay", "r.txt"},
                               "--join cannot go with --replay: a room is not recorded"},
                          Case{{"--join", "127.0.0.1", "--demo"}, "--join cannot go with --demo"},
                          Case{{"--join", "127.0.0.1", "--mode", "cells"},
                               "--join: the rooms served are snakes rooms (--mode snakes)"},
                          Case{{"--join"}, "--join needs a value"}}) {
        SCOPED_TRACE(c.error);
        const auto parsed = parseRunnerOptions(c.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
    }
    // In a window as well as headless.
    EXPECT_TRUE(parseRunnerOptions({"--join", "127.0.0.1:47624"}).options);
}

}  // namespace
