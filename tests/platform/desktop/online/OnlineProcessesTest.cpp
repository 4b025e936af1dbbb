// `arena --serve` and `arena --headless --join` as processes over loopback:
// people playing in one room, and what a killed client, a killed server, a
// full room, another protocol version and garbage do. Joined clients run at
// the wall clock's pace, so a script's frame is a time.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/UserDefault.h"
#include "engine/net/NetHost.h"
#include "framework/online/MessageCodec.h"
#include "framework/online/Protocol.h"
#include "platform/desktop/support/ChildProcess.h"
#include "platform/desktop/support/PlatformTestSupport.h"
#include "platform/desktop/support/SaveDataAccess.h"

#ifdef ARENA_EXE

namespace {

using namespace std::chrono_literals;
using platformtest::ChildProcess;
using platformtest::TempDirectory;
using Clock = std::chrono::steady_clock;

constexpr const char* kServerName = "Loopback Test";

/// A script that plays at frame 30 (or stays home) and dumps the state at each of `dumps`.
std::string playScript(const TempDirectory& dir, const std::string& tag, const std::vector<int>& dumps,
                       bool play = true) {
    std::string script = play ? "30 key return\n" : "";
    for (const int frame : dumps)
        script +=
            std::to_string(frame) + " state " + dir.file(tag + "-" + std::to_string(frame) + ".json") + "\n";
    return dir.write(tag + ".script", script);
}

Json::Value dumpAt(const TempDirectory& dir, const std::string& tag, int frame) {
    const std::string path = dir.file(tag + "-" + std::to_string(frame) + ".json");
    if (!std::filesystem::exists(path)) {
        ADD_FAILURE() << "no dump " << path;
        return {};
    }
    return platformtest::parseJson(platformtest::readFile(path));
}

bool sceneHasText(const Json::Value& node, const std::string& text) {
    if (node["visible"].asBool() && node["text"].isString() && node["text"].asString() == text) return true;
    if (!node["visible"].asBool()) return false;
    for (const Json::Value& child : node["children"]) {
        if (sceneHasText(child, text)) return true;
    }
    return false;
}

bool boardHas(const Json::Value& game, const std::string& name) {
    for (const Json::Value& row : game["leaderboard_rows"]) {
        if (row["name"].asString() == name) return true;
    }
    return false;
}

bool drawsSnakeNamed(const Json::Value& game, const std::string& name) {
    for (const Json::Value& snake : game["enemies"]) {
        if (snake["name"].asString() == name) return true;
    }
    return false;
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/// `arena --serve` on a free loopback port.
class Server {
public:
    Server(const TempDirectory& dir, const std::vector<std::string>& extra = {})
        : m_status(dir.file("status.json")), m_process(ARENA_EXE, arguments(extra), dir, "server") {
        const auto line = m_process.waitForLineStarting("listening on 127.0.0.1:", 10s);
        if (!line) {
            ADD_FAILURE() << "the server never listened: " << m_process.err();
            return;
        }
        m_port = std::stoi(line->substr(std::string("listening on 127.0.0.1:").size()));
    }

    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] ChildProcess& process() { return m_process; }
    /// The newest status line the server kept in its file.
    [[nodiscard]] Json::Value status() const {
        return platformtest::parseJson(platformtest::readFile(m_status));
    }
    /// The first status line on standard output that says `people` people are in.
    std::optional<Json::Value> waitForPeople(int people, std::chrono::milliseconds timeout) const {
        const auto line = m_process.waitForLine(
            [people](std::string_view text) {
                return text.substr(0, 1) == "{" && text.find("\"people\":" + std::to_string(people) +
                                                             ",\"rooms\"") != std::string_view::npos;
            },
            timeout);
        if (!line) return std::nullopt;
        return platformtest::parseJson(*line);
    }
    /// The player id the server gave `nickname` when it joined.
    std::optional<std::uint32_t> joinedId(const std::string& nickname,
                                          std::chrono::milliseconds timeout) const {
        const std::string tail = " '" + nickname + "' from ";
        const auto line = m_process.waitForLine(
            [&](std::string_view text) {
                return text.substr(0, 12) == "join room 0 " && text.find(tail) != std::string_view::npos;
            },
            timeout);
        if (!line) return std::nullopt;
        return static_cast<std::uint32_t>(
            std::stoul(line->substr(std::string("join room 0 player ").size())));
    }

private:
    std::vector<std::string> arguments(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--serve", "--bind",    "127.0.0.1",    "--port", "0",
                                         "--name",  kServerName, "--status-out", m_status};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    std::string m_status;
    ChildProcess m_process;
    int m_port = 0;
};

/// `arena --headless --join` under `nickname` with a script, for `frames` frames.
ChildProcess joinProcess(const Server& server, const TempDirectory& dir, const std::string& nickname,
                         const std::string& script, int frames) {
    const std::string tag = lowercase(nickname);
    std::filesystem::create_directories(dir.file(tag + "-data"));
    dir.write(tag + "-data/preferences", eng::UserDefault::serialize({{"nickname", nickname}}));
    return ChildProcess(ARENA_EXE,
                        {"--headless", "--join", server.address(), "--frames", std::to_string(frames),
                         "--data-dir", dir.file(tag + "-data"), "--script", script},
                        dir, tag);
}

TEST(OnlineProcessesTest, TwoPeoplePlayInOneRoomAndEachIsCountedByBothSides) {
    TempDirectory dir("online-two");
    Server server(dir);
    ASSERT_GT(server.port(), 0);
    ChildProcess ada = joinProcess(server, dir, "Ada", playScript(dir, "ada", {300}), 330);
    ChildProcess bob = joinProcess(server, dir, "Bob", playScript(dir, "bob", {300}), 330);
    const auto adaId = server.joinedId("Ada", 8s);
    const auto bobId = server.joinedId("Bob", 8s);
    ASSERT_TRUE(adaId && bobId) << server.process().out();
    EXPECT_NE(*adaId, *bobId);

    // Both are counted by the room, each with its own traffic.
    const auto both = server.waitForPeople(2, 8s);
    ASSERT_TRUE(both) << server.process().out();
    EXPECT_EQ((*both)["rooms"][0]["people"].asInt(), 2);
    ASSERT_EQ((*both)["clients"].size(), 2u);
    for (const Json::Value& client : (*both)["clients"]) EXPECT_GT(client["bytes_out_per_s"].asDouble(), 0.0);

    ASSERT_EQ(ada.wait(15s), 0) << ada.err();
    ASSERT_EQ(bob.wait(15s), 0) << bob.err();
    for (const auto& [tag, name, id] : {std::tuple{"ada", "Ada", *adaId}, std::tuple{"bob", "Bob", *bobId}}) {
        SCOPED_TRACE(tag);
        const Json::Value game = dumpAt(dir, tag, 300)["game"];
        const Json::Value& online = game["online"];
        EXPECT_EQ(online["status"].asString(), "joined");
        EXPECT_EQ(online["server"].asString(), kServerName);
        EXPECT_EQ(online["player_id"].asUInt(), id);
        EXPECT_EQ(online["people"].asInt(), 2);
        // The rate is counted over whole seconds of being joined, which a
        // loaded machine may not have given yet at this frame; the server's
        // traffic for each client is checked above.
        EXPECT_TRUE(online["snapshot_rate"].isNumeric());
        // Playing under its own name, on the room's leaderboard.
        EXPECT_EQ(game["player"]["name"].asString(), name);
        // Still playing, or a computer snake was quicker (its game over shows then).
        const bool playing = game["state"].asInt() == 2;
        EXPECT_TRUE(playing || game["game_over_shown"].asBool()) << game["state"];
        if (playing) {
            EXPECT_TRUE(boardHas(game, name));
        }
    }
    // Both said goodbye as they ended.
    EXPECT_TRUE(server.process().waitForLineStarting(
        "leave room 0 player " + std::to_string(*adaId) + " 'Ada': left", 3s));
    EXPECT_TRUE(server.process().waitForLineStarting(
        "leave room 0 player " + std::to_string(*bobId) + " 'Bob': left", 3s));
}

TEST(OnlineProcessesTest, AKilledClientLeavesItsRoomWithinFiveSecondsAndTheOtherPlaysOn) {
    TempDirectory dir("online-kill-client");
    Server server(dir);
    ASSERT_GT(server.port(), 0);
    ChildProcess ada = joinProcess(server, dir, "Ada", playScript(dir, "ada", {}), 3600);
    ChildProcess bob = joinProcess(server, dir, "Bob", playScript(dir, "bob", {690}), 720);
    const auto adaId = server.joinedId("Ada", 8s);
    ASSERT_TRUE(adaId && server.joinedId("Bob", 8s)) << server.process().out();
    ASSERT_TRUE(server.waitForPeople(2, 8s));

    ada.signal(SIGKILL);
    const Clock::time_point killed = Clock::now();
    const auto left = server.process().waitForLineStarting(
        "leave room 0 player " + std::to_string(*adaId) + " 'Ada': ", 7s);
    const auto within = Clock::now() - killed;
    ASSERT_TRUE(left) << server.process().out();
    EXPECT_EQ(*left, "leave room 0 player " + std::to_string(*adaId) + " 'Ada': timed out");
    EXPECT_LT(within, 5s);
    EXPECT_EQ(ada.wait(1s), -1);

    // Bob is still joined, counts one person in the room, and draws and
    // ranks no snake of Ada's.
    ASSERT_EQ(bob.wait(15s), 0) << bob.err();
    const Json::Value game = dumpAt(dir, "bob", 690)["game"];
    EXPECT_EQ(game["online"]["status"].asString(), "joined");
    EXPECT_EQ(game["online"]["people"].asInt(), 1);
    EXPECT_FALSE(drawsSnakeNamed(game, "Ada"));
    EXPECT_FALSE(boardHas(game, "Ada"));
    EXPECT_TRUE(server.process().isRunning());
}

TEST(OnlineProcessesTest, AKilledServerIsAConnectionLostWithinFiveSecondsAtHomeWithTheSaveKept) {
    TempDirectory dir("online-kill-server");
    std::filesystem::create_directories(dir.file("ada-data"));
    platformtest::withSaveData(dir.file("ada-data"), [](GameSaveData& save) {
        save.setDiamonds(57);
        save.save(true);
    });
    Server server(dir);
    ASSERT_GT(server.port(), 0);
    // A dump every quarter of a second from 1 s on.
    std::vector<int> dumps;
    for (int frame = 60; frame <= 690; frame += 15) dumps.push_back(frame);
    ChildProcess ada = joinProcess(server, dir, "Ada", playScript(dir, "ada", dumps), 720);
    ASSERT_TRUE(server.joinedId("Ada", 8s)) << server.process().out();
    ASSERT_TRUE(server.waitForPeople(1, 8s));

    server.process().signal(SIGKILL);
    const auto killedAfter = Clock::now() - ada.started();
    ASSERT_EQ(ada.wait(15s), 0) << ada.err();

    // The first dump that says the link is gone came within 5 s of the kill
    // (a frame is a 60th of a second since the client started).
    int lostAt = -1;
    for (const int frame : dumps) {
        const Json::Value game = dumpAt(dir, "ada", frame)["game"];
        if (game["online"]["status"].asString() != "ended") continue;
        lostAt = frame;
        EXPECT_EQ(game["online"]["message"].asString(), "Connection lost");
        break;
    }
    ASSERT_GE(lostAt, 0) << "never lost";
    const auto lostAfter = std::chrono::duration<double>(lostAt / 60.0);
    EXPECT_LT(lostAfter - killedAfter, 5s);
    EXPECT_GT(lostAfter, killedAfter);

    // At home, the home screen's card saying why, the diamonds kept.
    const Json::Value last = dumpAt(dir, "ada", dumps.back());
    EXPECT_EQ(last["game"]["state"].asInt(), 1);
    EXPECT_TRUE(last["game"]["home_shown"].asBool());
    EXPECT_TRUE(sceneHasText(last["scene"], "Connection lost"));
    // A diamond picked up in the room before the kill is Ada's too.
    const int kept = last["game"]["saved_diamonds"].asInt();
    EXPECT_GE(kept, 57);
    platformtest::withSaveData(dir.file("ada-data"),
                               [kept](GameSaveData& save) { EXPECT_EQ(save.getDiamonds(), kept); });
}

TEST(OnlineProcessesTest, AFullServerRefusesTheNextPersonWithTheReasonOnItsHomeCard) {
    TempDirectory dir("online-full");
    Server server(dir, {"--max-players", "1", "--rooms", "1"});
    ASSERT_GT(server.port(), 0);
    ChildProcess ada = joinProcess(server, dir, "Ada", playScript(dir, "ada", {}), 600);
    ASSERT_TRUE(server.joinedId("Ada", 8s)) << server.process().out();
    ChildProcess bob = joinProcess(server, dir, "Bob", playScript(dir, "bob", {150}, false), 180);
    ASSERT_EQ(bob.wait(10s), 0) << bob.err();
    const Json::Value dump = dumpAt(dir, "bob", 150);
    EXPECT_EQ(dump["game"]["online"]["status"].asString(), "ended");
    EXPECT_EQ(dump["game"]["online"]["message"].asString(), "The room is full");
    EXPECT_EQ(dump["game"]["state"].asInt(), 1);
    EXPECT_TRUE(sceneHasText(dump["scene"], "The room is full"));
    EXPECT_TRUE(server.process().waitForLine(
        [](std::string_view line) {
            return line.substr(0, 18) == "refused 127.0.0.1:" && line.ends_with(": full");
        },
        2s));
    EXPECT_TRUE(ada.isRunning());
}

/// A protocol-level client of the test's own, on the transport the game uses.
class ProtocolClient {
public:
    explicit ProtocolClient(int port) {
        std::string error;
        eng::net::HostLimits limits;
        limits.maxPeers = 1;
        m_host = eng::net::createClientHost(limits, error);
        if (!m_host) {
            ADD_FAILURE() << error;
            return;
        }
        m_peer = m_host->connect(eng::net::NetAddress{"127.0.0.1", static_cast<std::uint16_t>(port)});
    }
    /// The next event within `timeout`.
    std::optional<eng::net::NetEvent> next(std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        eng::net::NetEvent event;
        while (m_host && Clock::now() < until) {
            if (m_host->service(event, 10)) return event;
        }
        return std::nullopt;
    }
    bool send(const std::vector<std::uint8_t>& bytes) {
        const bool sent = m_host && m_host->send(m_peer, eng::net::Channel::Reliable, bytes);
        if (m_host) m_host->flush();
        return sent;
    }
    static online::Hello hello(std::uint16_t version) {
        online::Hello hello;
        hello.protocolVersion = version;
        hello.programVersion = "0.0.0";
        hello.nickname = "Probe";
        hello.mode = "snakes";
        hello.viewWidth = 284.0f;
        hello.viewHeight = 506.0f;
        return hello;
    }

private:
    std::unique_ptr<eng::net::NetHost> m_host;
    eng::net::PeerId m_peer = 0;
};

TEST(OnlineProcessesTest, AnotherProtocolVersionIsRefusedWithTheReason) {
    TempDirectory dir("online-version");
    Server server(dir);
    ASSERT_GT(server.port(), 0);
    ProtocolClient client(server.port());
    const auto connected = client.next(5s);
    ASSERT_TRUE(connected && connected->type == eng::net::NetEventType::Connected);
    ASSERT_TRUE(client.send(online::MessageCodec::encode(
        online::ClientMessage{ProtocolClient::hello(online::kProtocolVersion + 1)})));
    // The refusal comes as a message, then as the disconnect's reason.
    std::optional<online::Reason> refused;
    std::optional<std::uint32_t> disconnectReason;
    for (auto event = client.next(5s); event; event = client.next(5s)) {
        if (event->type == eng::net::NetEventType::Received) {
            online::ServerMessage message;
            std::string error;
            ASSERT_TRUE(online::MessageCodec::decode(event->data, message, error)) << error;
            if (const auto* refusal = std::get_if<online::Refusal>(&message)) refused = refusal->reason;
        } else if (event->type == eng::net::NetEventType::Disconnected) {
            disconnectReason = event->reason;
            break;
        }
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, online::Reason::VersionMismatch);
    EXPECT_STREQ(online::reasonText(*refused), "The server runs a different version");
    EXPECT_EQ(disconnectReason, static_cast<std::uint32_t>(online::Reason::VersionMismatch));
    EXPECT_TRUE(server.process().waitForLine(
        [](std::string_view line) {
            return line.substr(0, 18) == "refused 127.0.0.1:" && line.ends_with(": version mismatch");
        },
        2s));
    EXPECT_TRUE(server.process().isRunning());
}

TEST(OnlineProcessesTest, GarbageFromAClientDropsThatClientOnly) {
    TempDirectory dir("online-garbage");
    Server server(dir);
    ASSERT_GT(server.port(), 0);
    ChildProcess ada = joinProcess(server, dir, "Ada", playScript(dir, "ada", {360}), 390);
    ASSERT_TRUE(server.joinedId("Ada", 8s)) << server.process().out();

    // Bytes that are not the transport's at all, from a plain UDP socket.
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(raw, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    const std::vector<std::uint8_t> junk = {0xde, 0xad, 0xbe, 0xef, 0x00, 0xff, 0x13, 0x37, 0x42};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(
            ::sendto(raw, junk.data(), junk.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
            static_cast<ssize_t>(junk.size()));
    }
    ::close(raw);

    // A peer of the transport that joins and then sends what is no message.
    ProtocolClient client(server.port());
    const auto connected = client.next(5s);
    ASSERT_TRUE(connected && connected->type == eng::net::NetEventType::Connected);
    ASSERT_TRUE(client.send(online::MessageCodec::encode(
        online::ClientMessage{ProtocolClient::hello(online::kProtocolVersion)})));
    const auto probeId = server.joinedId("Probe", 5s);
    ASSERT_TRUE(probeId) << server.process().out();
    ASSERT_TRUE(client.send({0xee, 0xff, 0x00, 0x13, 0x37}));
    std::optional<std::uint32_t> dropReason;
    for (auto event = client.next(5s); event; event = client.next(5s)) {
        if (event->type == eng::net::NetEventType::Disconnected) {
            dropReason = event->reason;
            break;
        }
    }
    EXPECT_EQ(dropReason, static_cast<std::uint32_t>(online::Reason::Malformed));
    EXPECT_TRUE(server.process().waitForLineStarting(
        "drop room 0 player " + std::to_string(*probeId) + " from 127.0.0.1:", 2s))
        << server.process().out();

    // Ada played on: still joined, alone in the room again.
    ASSERT_EQ(ada.wait(15s), 0) << ada.err();
    const Json::Value game = dumpAt(dir, "ada", 360)["game"];
    EXPECT_EQ(game["online"]["status"].asString(), "joined");
    EXPECT_EQ(game["online"]["people"].asInt(), 1);
    EXPECT_GT(game["online"]["snapshot_rate"].asDouble(), 0.0);  // still fed
    EXPECT_TRUE(server.process().isRunning());
    EXPECT_TRUE(server.waitForPeople(0, 3s));
}

}  // namespace

#endif
