/*
 * Checks how the words after the program name become server options, without starting a server.
 * Tables of cases go through the parser, which gives either a full set of options or one line of
 * error text. Good lines pin the defaults and the accepted limits, bad lines the exact message for
 * each refusal. The last test covers the separate question of whether a command line asks for the
 * server at all, and the default port in the help text.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/desktop/server/ServerOptions.h"

namespace {

using desktop::parseServerOptions;
using desktop::ServerOptions;

// Handed to the parser and the help text as an argument; the help test below repeats the number as
// text, so the two must change together.
constexpr std::uint16_t kDefaultPort = 47624;

// Splits at white space and knows no quotes, so it cannot make an empty argument or one with a tab
// inside. The table of bad lines therefore spells out its vectors.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

TEST(ServerOptionsTest, GoodLines) {
    struct Case {
        const char* line;
        std::uint16_t port;
        const char* bind;
        int maxPlayers;
        int rooms;
        const char* name;
        const char* statusOut;
    };
    // Options may come in any order, and a repeated one takes its last value: --rooms 2 --rooms 3
    // gives 3. Port 65535, 1 player and 64 rooms are limits that must still be accepted.
    const Case cases[] = {
        {"--serve", kDefaultPort, "0.0.0.0", 30, 1, "Arena server", ""},
        {"--serve --port 0 --bind 127.0.0.1", 0, "127.0.0.1", 30, 1, "Arena server", ""},
        {"--serve --port 65535 --max-players 1 --rooms 64", 65535, "0.0.0.0", 1, 64, "Arena server", ""},
        {"--port 4000 --serve --mode snakes --name Lobby --status-out s.json", 4000, "0.0.0.0", 30, 1,
         "Lobby", "s.json"},
        {"--serve --rooms 2 --rooms 3 --max-players 12", kDefaultPort, "0.0.0.0", 12, 3, "Arena server", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto parsed = parseServerOptions(words(c.line), kDefaultPort);
        // Has to stop the test, since the next line dereferences the options.
        ASSERT_TRUE(parsed.options) << parsed.error;
        const ServerOptions& o = *parsed.options;
        EXPECT_EQ(o.port, c.port);
        EXPECT_EQ(o.bind, c.bind);
        // No column in the table: snakes is the mode both by default and when it is named.
        EXPECT_EQ(o.mode, "snakes");
        EXPECT_EQ(o.maxPlayers, c.maxPlayers);
        EXPECT_EQ(o.rooms, c.rooms);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.statusOut, c.statusOut);
    }
}

TEST(ServerOptionsTest, BadLinesGiveOneLineThatNamesTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Numbers sit just outside their ranges, such as 65536 for a port, which must be refused and
    // not wrap to 0 in 16 bits. A known mode that is not served gets another message than an
    // unknown one.
    const Case cases[] = {
        {{"--serve", "--mode", "cells"}, "--mode: cells is not served yet (snakes is)"},
        {{"--serve", "--mode", "golf"}, "--mode: 'golf' is not snakes or cells"},
        {{"--serve", "--port", "65536"}, "--port: '65536' is not a port from 0 to 65535"},
        {{"--serve", "--port", "-1"}, "--port: '-1' is not a port from 0 to 65535"},
        {{"--serve", "--port"}, "--port needs a value"},
        {{"--serve", "--bind", "localhost"}, "--bind: 'localhost' is not an IPv4 address"},
        {{"--serve", "--bind", "127.0.0.256"}, "--bind: '127.0.0.256' is not an IPv4 address"},
        {{"--serve", "--bind", "1.2.3"}, "--bind: '1.2.3' is not an IPv4 address"},
        {{"--serve", "--max-players", "0"}, "--max-players: '0' is not a number from 1 to 30"},
        {{"--serve", "--max-players", "31"}, "--max-players: '31' is not a number from 1 to 30"},
        {{"--serve", "--rooms", "0"}, "--rooms: '0' is not a number from 1 to 64"},
        {{"--serve", "--rooms", "two"}, "--rooms: 'two' is not a number from 1 to 64"},
        {{"--serve", "--name", ""}, "--name: '' is not a name of 1 to 64 bytes of text"},
        {{"--serve", "--name", "a\tb"}, "--name: 'a\tb' is not a name of 1 to 64 bytes of text"},
        {{"--serve", "--status-out", ""}, "--status-out needs a non-empty value"},
        {{"--serve", "--headless"}, "unknown option '--headless' for --serve (see --help)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const auto parsed = parseServerOptions(c.args, kDefaultPort);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.error, c.error);
        // Guards the table as well: an expected text with a line break in it would pass the
        // comparison above.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(ServerOptionsTest, OnlyALineWithServeAsksForTheServer) {
    EXPECT_TRUE(desktop::wantsServer({"--port", "1", "--serve"}));
    EXPECT_FALSE(desktop::wantsServer({"--headless", "--frames", "3"}));
    EXPECT_NE(desktop::serverHelpText(kDefaultPort).find("default 47624"), std::string::npos);
}

}  // namespace
