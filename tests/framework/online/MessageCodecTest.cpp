// Every message through its packet and back, and the packets a decoder must
// refuse: whatever arrives, it is either the whole message or one line why not.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "framework/online/ByteWriter.h"
#include "framework/online/MessageCodec.h"

namespace online {

// Field-by-field equality, for the tests only: the messages are plain values.
bool operator==(const Hello& a, const Hello& b) {
    // std::tie compares through references, without copying the strings. A field added to a
    // message has to be added to its operator too, or the round trips will not notice when it is
    // lost. The operators stand in the messages' own namespace because the comparisons inside
    // std::vector and std::variant find them there by argument type.
    return std::tie(a.protocolVersion, a.programVersion, a.mode, a.nickname, a.skinKey, a.colorKey,
                    a.viewWidth, a.viewHeight) == std::tie(b.protocolVersion, b.programVersion, b.mode,
                                                           b.nickname, b.skinKey, b.colorKey, b.viewWidth,
                                                           b.viewHeight);
}
bool operator==(const Play& a, const Play& b) {
    return std::tie(a.nickname, a.skinKey, a.colorKey) == std::tie(b.nickname, b.skinKey, b.colorKey);
}
bool operator==(const InputFrame& a, const InputFrame& b) {
    return std::tie(a.sequence, a.angle, a.steering, a.action) ==
           std::tie(b.sequence, b.angle, b.steering, b.action);
}
bool operator==(const Input& a, const Input& b) {
    return a.ackedSnapshot == b.ackedSnapshot && a.frames == b.frames;
}
bool operator==(const View& a, const View& b) {
    // Floats are compared exactly, so the expected sizes in the cases have to be values that the
    // packet can hold without loss.
    return a.viewWidth == b.viewWidth && a.viewHeight == b.viewHeight;
}
// There is nothing to compare, so for this message a round trip shows only that the right type
// came back.
bool operator==(const Leave&, const Leave&) { return true; }
bool operator==(const Welcome& a, const Welcome& b) {
    return std::tie(a.serverName, a.room, a.playerId, a.worldWidth, a.worldHeight, a.stepRate, a.snapshotRate,
                    a.people, a.maxPeople) == std::tie(b.serverName, b.room, b.playerId, b.worldWidth,
                                                       b.worldHeight, b.stepRate, b.snapshotRate, b.people,
                                                       b.maxPeople);
}
bool operator==(const Refusal& a, const Refusal& b) { return a.reason == b.reason; }
bool operator==(const Spawned& a, const Spawned& b) { return a.playerId == b.playerId && a.step == b.step; }
bool operator==(const GameEnded& a, const GameEnded& b) {
    return std::tie(a.score, a.seconds, a.cause, a.killerName, a.diamonds) ==
           std::tie(b.score, b.seconds, b.cause, b.killerName, b.diamonds);
}
bool operator==(const LeaderboardRow& a, const LeaderboardRow& b) {
    return std::tie(a.playerId, a.name, a.score, a.person) == std::tie(b.playerId, b.name, b.score, b.person);
}
bool operator==(const Leaderboard& a, const Leaderboard& b) {
    return a.rows == b.rows && a.ownRank == b.ownRank && a.ownScore == b.ownScore && a.people == b.people;
}
bool operator==(const PlayerEnded& a, const PlayerEnded& b) {
    return std::tie(a.victimId, a.victimName, a.killerId, a.killerName, a.cause) ==
           std::tie(b.victimId, b.victimName, b.killerId, b.killerName, b.cause);
}
bool operator==(const DiamondPicked& a, const DiamondPicked& b) { return a.count == b.count; }
bool operator==(const SnapshotPacket& a, const SnapshotPacket& b) { return a.bytes == b.bytes; }

}  // namespace online

namespace {

using namespace online;
using Bytes = std::vector<std::uint8_t>;

/// A case's name as a test's: its words joined by underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        // GoogleTest refuses test names with spaces or punctuation. Case names in one list must
        // still differ after this replacement, since duplicates are refused as well. The cast is
        // needed because std::isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

const std::string kLongName(200, 'n');
// "Zoë" and a CJK name of 30 code points (3 bytes each).
const std::string kAccented = "Zo\xC3\xAB";
// Three bytes a character let the cases tell a limit in code points from one in bytes: 30
// characters are 90 bytes.
std::string cjk(int codePoints) {
    std::string out;
    for (int i = 0; i < codePoints; ++i) out += "\xE6\xBC\xA2";
    return out;
}

// `sent` and `expected` are separate because the encoder mends and shortens what it is given.
// Where nothing needs changing, the two are equal.
struct ClientCase {
    const char* name;
    ClientMessage sent;
    ClientMessage expected;
};

Input inputOf(std::uint32_t acked, std::vector<InputFrame> frames) {
    Input input;
    input.ackedSnapshot = acked;
    input.frames = std::move(frames);
    return input;
}

std::vector<ClientCase> clientCases() {
    Hello hello;
    hello.programVersion = "0.11.0";
    hello.mode = "snakes";
    hello.nickname = kAccented;
    hello.skinKey = "skin007";
    hello.colorKey = "Red";
    hello.viewWidth = 768.0f;
    hello.viewHeight = 432.125f;
    // The variants below copy `hello` and change one field each, so a failing case points to that
    // field's rule.
    Hello longName = hello;
    longName.nickname = cjk(30);
    Hello cutName = hello;
    cutName.nickname = cjk(kMaxNicknameCodePoints);
    Hello controls = hello;
    // Tab, newline, DEL and the two-byte C1 control NEL are dropped, leaving "abcd". The literal
    // is split because a hex escape takes in all hex digits after it, and "d" is one.
    controls.nickname =
        "a\tb\nc\x7F"
        "d\xC2\x85";
    Hello noControls = hello;
    noControls.nickname = "abcd";
    Hello longKey = hello;
    longKey.skinKey = kLongName;
    Hello cutKey = hello;
    cutKey.skinKey = kLongName.substr(0, kMaxTextBytes);
    Hello badText = hello;
    // 0xFF can't occur in UTF-8. The encoder puts U+FFFD, the bytes EF BF BD, in its place and
    // keeps the letters on both sides.
    badText.colorKey = "R\xFFz";
    Hello mendedText = hello;
    mendedText.colorKey = "R\xEF\xBF\xBDz";
    Hello halfStep = hello;
    // Sizes travel in eighths: 100.03 * 8 is 800.24, which rounds to 800 and comes back as 100.0.
    halfStep.viewWidth = 100.03f;
    Hello rounded = hello;
    rounded.viewWidth = 100.0f;
    // The 9 has to differ from kProtocolVersion. The decoder then stops after the version, so the
    // nickname is lost and the other fields keep their defaults.
    Hello otherVersion;
    otherVersion.protocolVersion = 9;
    otherVersion.nickname = "ignored";
    Hello versionOnly;
    versionOnly.protocolVersion = 9;

    Play play{"Mia", "skin002", "Blue"};
    Play longPlay{cjk(25), "", ""};
    Play cutPlay{cjk(24), "", ""};

    // The frames cover a repeated angle, the largest 16-bit angle, each flag on and off, and a gap
    // in the sequence from 1002 to 1005.
    const std::vector<InputFrame> four = {{1000, 100, true, false},
                                          {1001, 100, true, true},
                                          {1002, 65535, false, false},
                                          {1005, 0, true, true}};
    std::vector<InputFrame> six = four;
    // The two older frames go in front, so cutting from the wrong end would lose 1002 and 1005
    // instead of 998 and 999.
    six.insert(six.begin(), {{998, 7, false, false}, {999, 8, true, false}});
    // 19 is dropped because it comes after 20. 21 is kept, being newer than the last frame kept.
    const std::vector<InputFrame> disordered = {
        {20, 1, true, false}, {19, 2, true, false}, {21, 3, false, true}};
    const std::vector<InputFrame> ordered = {{20, 1, true, false}, {21, 3, false, true}};
    // The widest gap that two 32-bit sequence numbers can have.
    const std::vector<InputFrame> wide = {{0, 5, false, false}, {0xFFFFFFFFu, 6, true, true}};

    return {
        {"hello", hello, hello},
        {"hello name cut at 24 code points", longName, cutName},
        {"hello name without control characters", controls, noControls},
        {"hello key cut at the text limit", longKey, cutKey},
        {"hello ill-formed text mended", badText, mendedText},
        {"hello view in eighths", halfStep, rounded},
        {"hello of another version keeps only its version", otherVersion, versionOnly},
        {"play", play, play},
        {"play name cut", longPlay, cutPlay},
        {"input", inputOf(77, four), inputOf(77, four)},
        {"input keeps the newest frames", inputOf(0xFFFFFFFFu, six), inputOf(0xFFFFFFFFu, four)},
        {"input drops frames older than the one before", inputOf(1, disordered), inputOf(1, ordered)},
        {"input sequences far apart", inputOf(0, wide), inputOf(0, wide)},
        {"input without frames", inputOf(3, {}), inputOf(3, {})},
        {"view", View{1920.5f, 1080.0f}, View{1920.5f, 1080.0f}},
        {"view negative is 0", View{-5.0f, 12.0f}, View{0.0f, 12.0f}},
        {"leave", Leave{}, Leave{}},
    };
}

class ClientRoundTrip : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientRoundTrip, DecodesWhatWasMeant) {
    const ClientCase& c = GetParam();
    const Bytes packet = MessageCodec::encode(c.sent);
    // Encoding must keep within the limit by itself, since the decoder refuses a larger packet.
    ASSERT_LE(packet.size(), kMaxPacketBytes);
    ClientMessage decoded;
    std::string error;
    // An assertion, not an expectation: after a failed decode there is no message worth comparing,
    // and the error line says more.
    ASSERT_TRUE(MessageCodec::decode(packet, decoded, error)) << error;
    EXPECT_TRUE(decoded == c.expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, ClientRoundTrip, ::testing::ValuesIn(clientCases()), caseName<ClientCase>);

struct ServerCase {
    const char* name;
    ServerMessage sent;
    ServerMessage expected;
};

std::vector<ServerCase> serverCases() {
    const Welcome welcome{"Local arena", 3, 4242, 4500.0f, 6000.0f, 60, 30, 7, 30};
    Welcome longServer = welcome;
    // 60 characters are 180 bytes, and this text is cut by bytes. The division rounds down to
    // whole characters, because a cut inside one would leave ill-formed UTF-8.
    longServer.serverName = cjk(60);
    Welcome cutServer = welcome;
    cutServer.serverName = cjk(kMaxTextBytes / 3);
    const GameEnded ended{-12, 95, 2, "Biter", 3};
    // The largest score and time that their types hold, with an empty killer name.
    const GameEnded huge{INT64_MAX, 0xFFFFFFFFu, 0, "", 0};

    Leaderboard board;
    // Ids run from 0 to 9000, so they take one or two varint bytes. Scores fall from 5000 to 4910,
    // and rows 0, 3, 6 and 9 are people.
    for (std::uint32_t i = 0; i < 10; ++i)
        board.rows.push_back({i * 1000u, "Row" + std::to_string(i), 5000 - 10 * i, i % 3 == 0});
    board.ownRank = 14;
    board.ownScore = 310;
    board.people = 12;
    Leaderboard longBoard = board;
    // The board is already at its limit of ten rows, so the encoder drops this one and the result
    // equals `board`.
    longBoard.rows.push_back({1, "Eleventh", 1, false});
    // Ten rows with the largest id, the lowest score and names of 24 three-byte characters after
    // the cut. Together with the size check in the test, this shows that a full leaderboard fits
    // in one packet.
    Leaderboard widest = board;
    for (LeaderboardRow& row : widest.rows) {
        row.name = cjk(30);
        row.score = INT64_MIN;
        row.playerId = 0xFFFFFFFFu;
    }
    Leaderboard widestCut = widest;
    for (LeaderboardRow& row : widestCut.rows) row.name = cjk(24);

    const PlayerEnded kill{17, "Ann", 4, "Bob", 2};
    // Without a killer, the id is 0 and the name empty.
    const PlayerEnded alone{17, "Ann", 0, "", 3};
    // The bytes begin with the message type, as on the wire, and must come back unchanged with
    // that byte still in front.
    const SnapshotPacket snapshot{{static_cast<std::uint8_t>(MessageType::Snapshot), 1, 2, 3}};

    return {
        {"welcome", welcome, welcome},
        {"welcome server name cut", longServer, cutServer},
        {"refusal", Refusal{Reason::RoomFull}, Refusal{Reason::RoomFull}},
        {"refusal last reason", Refusal{Reason::ClientLeft}, Refusal{Reason::ClientLeft}},
        {"spawned", Spawned{9, 123456}, Spawned{9, 123456}},
        {"game ended", ended, ended},
        {"game ended at the edges", huge, huge},
        {"leaderboard", board, board},
        {"leaderboard keeps its rows", longBoard, board},
        {"leaderboard of the widest rows", widest, widestCut},
        {"empty leaderboard", Leaderboard{}, Leaderboard{}},
        {"player ended", kill, kill},
        {"player ended alone", alone, alone},
        {"diamond picked", DiamondPicked{2}, DiamondPicked{2}},
        {"snapshot handed on", snapshot, snapshot},
    };
}

class ServerRoundTrip : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerRoundTrip, DecodesWhatWasMeant) {
    const ServerCase& c = GetParam();
    const Bytes packet = MessageCodec::encode(c.sent);
    ASSERT_LE(packet.size(), kMaxPacketBytes);
    ServerMessage decoded;
    std::string error;
    ASSERT_TRUE(MessageCodec::decode(packet, decoded, error)) << error;
    EXPECT_TRUE(decoded == c.expected);
}

INSTANTIATE_TEST_SUITE_P(Messages, ServerRoundTrip, ::testing::ValuesIn(serverCases()), caseName<ServerCase>);

// --- Refused packets --------------------------------------------------------

Bytes encoded(const ClientMessage& message) { return MessageCodec::encode(message); }
// The parameter's type picks the direction, so the cases below wrap each message in ClientMessage
// or ServerMessage.
Bytes encoded(const ServerMessage& message) { return MessageCodec::encode(message); }

// Writes a hello field by field, because the encoder would mend, strip or cut a bad name before
// the decoder ever saw it. The order of the fields has to follow the codec's layout; otherwise the
// cases would fail for a reason other than the name.
Bytes helloWithName(const std::string& rawName) {
    ByteWriter out;
    out.writeU8(static_cast<std::uint8_t>(MessageType::Hello));
    out.writeU16(kProtocolVersion);
    out.writeText("1", kMaxTextBytes);
    out.writeText("snakes", kMaxTextBytes);
    // The name's bytes as they are, past the writer's mending.
    out.writeVarU32(static_cast<std::uint32_t>(rawName.size()));
    out.writeBytes({reinterpret_cast<const std::uint8_t*>(rawName.data()), rawName.size()});
    out.writeText("", kMaxTextBytes);
    out.writeText("", kMaxTextBytes);
    out.writeVarU32(8);
    out.writeVarU32(8);
    return out.take();
}

// Takes the packet by value, so the shared sample stays whole for the other cases. at() throws if
// the offset lies past the end.
Bytes withByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}
Bytes appended(Bytes bytes, std::initializer_list<std::uint8_t> extra) {
    bytes.insert(bytes.end(), extra);
    return bytes;
}
// `drop` must not be larger than the packet, or the unsigned subtraction wraps round to a huge
// size.
Bytes cut(Bytes bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// A packet with one thing wrong, and the word that shows it was refused for that reason and not
// for another.
struct BadCase {
    const char* name;
    Bytes packet;
    /// Sent to the server (a client's message) or to a client.
    bool toServer;
    /// A word the error line holds.
    const char* because;
};

std::vector<BadCase> badCases() {
    // These five packets are valid; the cases damage copies of them. Their numbers are small so
    // that the varints before a patched byte take one byte each and the offsets stay easy to
    // count.
    const Bytes hello = encoded(ClientMessage{Hello{kProtocolVersion, "1", "snakes", "Ann", "", "", 8, 8}});
    const Bytes input = encoded(ClientMessage{inputOf(5, {{10, 1, true, false}, {11, 2, true, false}})});
    // The step rate case overwrites byte 11 of this packet, so a change to any field before the
    // rate moves that offset.
    const Bytes welcome = encoded(ServerMessage{Welcome{"S", 0, 1, 4500, 6000, 60, 30, 1, 30}});
    const Bytes board = encoded(ServerMessage{Leaderboard{{{1, "A", 5, true}}, 1, 5, 1}});
    // Type, score and seconds take one byte each, which puts the cause at byte 3, where a case
    // writes 9.
    const Bytes ended = encoded(ServerMessage{GameEnded{1, 2, 1, "K", 0}});
    const auto type = [](MessageType t) { return static_cast<std::uint8_t>(t); };

    // A leaderboard announcing more rows than the limit, and one announcing
    // a count the bytes cannot hold.
    Bytes tooManyRows = {type(MessageType::Leaderboard), 200, 1};
    // Varints carry seven bits a byte, lowest first. Four full bytes give 28 bits and 0x1F adds
    // five more, 33 in all, one too many for the count.
    Bytes hugeCount = {type(MessageType::Leaderboard), 0xFF, 0xFF, 0xFF, 0xFF, 0x1F};
    // Five rows are announced with only two bytes left. The decoder has to compare the count with
    // what remains before it reads the rows.
    Bytes rowsUnheld = {type(MessageType::Leaderboard), 5, 1, 0};
    Bytes longText = {type(MessageType::Play), 0x81, 0x01};  // 129 bytes announced
    // The announced 129 bytes are really there, so the length limit must refuse the packet, not
    // its early end.
    longText.resize(longText.size() + 129 + 2, 'a');
    Bytes wideVarint = {type(MessageType::Spawned), 0xFF, 0xFF, 0xFF, 0xFF, 0x1F, 0};
    // 0x81 0x00 spells 1 in two bytes where one would do. Accepting it would give one message
    // several packets.
    Bytes longForm = {type(MessageType::Spawned), 0x81, 0x00, 0};
    Bytes oversize(kMaxPacketBytes + 1, 0);
    // A known type in front leaves the size as the only thing wrong.
    oversize[0] = type(MessageType::Snapshot);

    Bytes frameFlags = input;
    // Type, ack, count, first sequence, then the first frame's head varint.
    frameFlags[4] = 0x7;
    Bytes manyFrames = input;
    // Byte 2 is the frame count, set one past the limit.
    manyFrames[2] = static_cast<std::uint8_t>(kInputsPerPacket + 1);
    // The first sequence, FF FF FF FF 0F, is 0xFFFFFFFF, so a second frame one further on would
    // pass 32 bits.
    Bytes overflowingFrames = {
        type(MessageType::Input), 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0x08, 0, 0};

    // Among the names, C0 AF is an overlong form of "/" and ED A0 80 a surrogate, U+D800; UTF-8
    // allows neither. The 25 letters are one code point over the limit. A type known in one
    // direction must be unknown in the other.
    return {
        {"empty packet", {}, true, "empty"},
        {"truncated hello", cut(hello, 1), true, "ends early"},
        {"hello of one byte", {type(MessageType::Hello)}, true, "ends early"},
        {"trailing byte", appended(hello, {0}), true, "follow"},
        {"truncated input", cut(input, 2), true, "ends early"},
        {"too many input frames", manyFrames, true, "input frames"},
        {"first frame with a same-angle flag", frameFlags, true, "flags"},
        {"frame sequence past 32 bits", overflowingFrames, true, "sequence"},
        {"unknown client type", {0}, true, "unknown"},
        {"server type sent to the server", welcome, true, "unknown"},
        {"client type sent to a client", hello, false, "unknown"},
        {"unknown server type", {99}, false, "unknown"},
        {"text over the limit", longText, true, "text"},
        {"ill-formed name", helloWithName("A\xC0\xAF"), true, "UTF-8"},
        {"surrogate in a name", helloWithName("\xED\xA0\x80"), true, "UTF-8"},
        {"name with a newline", helloWithName("Ann\n"), true, "control"},
        {"name with a C1 control", helloWithName("Ann\xC2\x9B"), true, "control"},
        {"name of 25 code points", helloWithName(std::string(25, 'x')), true, "too long"},
        {"leaderboard over its rows", tooManyRows, false, "too many"},
        {"count past 32 bits", hugeCount, false, "wider"},
        {"rows the packet cannot hold", rowsUnheld, false, "too short"},
        {"leaderboard row flags", withByte(board, 3, 2), false, "flags"},
        {"cause out of range", withByte(ended, 3, 9), false, "cause"},
        {"refusal reason out of range", {type(MessageType::Refusal), 10, 0, 0, 0}, false, "reason"},
        {"refusal cut short", {type(MessageType::Refusal), 1, 0}, false, "ends early"},
        {"step rate of 0", withByte(welcome, 11, 0), false, "rate"},
        {"varint wider than 32 bits", wideVarint, false, "wider"},
        {"varint not in its shortest form", longForm, false, "shortest"},
        {"snapshot over the packet limit", oversize, false, "limit"},
        {"truncated welcome", cut(welcome, 1), false, "ends early"},
    };
}

class RefusedPacket : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusedPacket, FailsWithOneLine) {
    const BadCase& c = GetParam();
    std::string error;
    bool decoded = false;
    // The type of the output message selects the decoder for that direction.
    if (c.toServer) {
        ClientMessage out;
        decoded = MessageCodec::decode(c.packet, out, error);
    } else {
        ServerMessage out;
        decoded = MessageCodec::decode(c.packet, out, error);
    }
    EXPECT_FALSE(decoded);
    EXPECT_NE(error.find(c.because), std::string::npos) << error;
    // The line must stay a single one even when the packet itself holds a newline, as one of the
    // names does.
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Packets, RefusedPacket, ::testing::ValuesIn(badCases()), caseName<BadCase>);

TEST(MessageCodec, EveryPrefixOfAMessageIsRefused) {
    Leaderboard board;
    // The accented name, the id 70000 and the score of 2^40 take several bytes each, so some
    // prefixes end inside a character or a number and not only between fields.
    board.rows = {{1, kAccented, -3, true}, {70000, "B", 1LL << 40, false}};
    board.ownRank = 2;
    const Bytes packet = encoded(ServerMessage{board});
    // The loop stops before the full size, as the whole packet is valid. Size 0 is included.
    for (std::size_t size = 0; size < packet.size(); ++size) {
        ServerMessage out;
        std::string error;
        EXPECT_FALSE(MessageCodec::decode({packet.data(), size}, out, error)) << size;
    }
}

TEST(MessageCodec, HelloOfAnotherVersionReadsOnlyItsVersion) {
    // A future layout after the version: whatever it holds, the version is read.
    const Bytes packet = {static_cast<std::uint8_t>(MessageType::Hello), 2, 0, 0xFF, 0xFE, 0x00};
    ClientMessage out;
    std::string error;
    // The version is the 16-bit number 2, low byte first. It has to differ from kProtocolVersion,
    // or the decoder would go on into the bytes after it.
    ASSERT_TRUE(MessageCodec::decode(packet, out, error)) << error;
    EXPECT_EQ(std::get<Hello>(out).protocolVersion, 2);
}

TEST(MessageCodec, RefusalLayoutIsTheSameForEveryVersion) {
    const Bytes packet = MessageCodec::encode(ServerMessage{Refusal{Reason::VersionMismatch}});
    // The bytes are spelled out because a client of another version must be able to read why it
    // was turned away. The reason is a fixed four-byte number, low byte first, not a varint.
    EXPECT_EQ(packet, (Bytes{static_cast<std::uint8_t>(MessageType::Refusal), 1, 0, 0, 0}));
}

TEST(MessageCodec, EveryReasonHasItsOwnLine) {
    std::vector<std::string> lines;
    // ClientLeft is taken as the last reason; one added after it is not covered until this bound
    // moves.
    for (std::uint32_t r = 0; r <= static_cast<std::uint32_t>(Reason::ClientLeft); ++r)
        lines.emplace_back(reasonText(static_cast<Reason>(r)));
    EXPECT_EQ(lines[static_cast<std::size_t>(Reason::VersionMismatch)],
              "The server runs a different version");
    EXPECT_EQ(lines[static_cast<std::size_t>(Reason::RoomFull)], "The room is full");
    EXPECT_EQ(lines[static_cast<std::size_t>(Reason::ShuttingDown)], "The server is shutting down");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_FALSE(lines[i].empty());
        // Starting at i + 1 compares each pair once and no line with itself.
        for (std::size_t j = i + 1; j < lines.size(); ++j) EXPECT_NE(lines[i], lines[j]);
    }
}

}  // namespace
