// A load run against a running server: protocol-level bots that join one
// `arena --serve` over loopback and play like people (a heading that wanders
// as a thumb on a stick turns it, a boost now and then, playing again a
// second after each death), for a bounded time. At the end it prints what
// the bots measured of the link, each way, as the transport counts bytes,
// and the server's newest status line when given its --status-out file.
//
//   arena --serve --bind 127.0.0.1 --port 0 --status-out /tmp/status.json &
//   arena-loadtest --connect 127.0.0.1:PORT --clients 30 --seconds 20 --status /tmp/status.json
//
// Loopback only; at most kMaxClients bots for at most kMaxSeconds.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BotDraws.h"
#include "engine/net/NetAddress.h"
#include "engine/net/NetHost.h"
#include "framework/online/Protocol.h"
#include "platform/desktop/online/ProtocolBot.h"

namespace {

using Steady = std::chrono::steady_clock;

constexpr int kMaxClients = 64;
constexpr int kMaxSeconds = 120;
/// Steps at home after a death before playing again.
constexpr int kHomeSteps = 60;
/// Steps between two changes of mind.
constexpr std::uint32_t kMindSteps = 45;
/// The most a thumb turns the heading in a step (1/65536 of a turn).
constexpr int kTurnPerStep = 600;

struct Options {
    std::string connect;
    int clients = 30;
    int seconds = 20;
    std::string status;
};

struct Player {
    std::unique_ptr<desktop::ProtocolBot> bot;
    std::uint32_t number = 0;
    std::uint16_t angle = 0;
    std::uint16_t heading = 0;
    bool boost = false;
    /// Starts full: the first Play goes at once.
    int homeSteps = kHomeSteps;
    bool wasPlaying = false;
    int deaths = 0;
    std::uint64_t bytesInMark = 0;
    std::uint64_t bytesOutMark = 0;
    std::uint64_t snapshotsMark = 0;
};

bool isLoopback(const std::string& host) { return host == "127.0.0.1" || host == "localhost"; }

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--connect" && hasValue) {
            options.connect = argv[++i];
        } else if (arg == "--clients" && hasValue) {
            options.clients = std::atoi(argv[++i]);
        } else if (arg == "--seconds" && hasValue) {
            options.seconds = std::atoi(argv[++i]);
        } else if (arg == "--status" && hasValue) {
            options.status = argv[++i];
        } else {
            std::fprintf(stderr, "arena-loadtest: unknown option '%s'\n", arg.c_str());
            return false;
        }
    }
    if (options.connect.empty()) {
        std::fprintf(stderr, "arena-loadtest: --connect 127.0.0.1:PORT is needed\n");
        return false;
    }
    if (options.clients < 1 || options.clients > kMaxClients || options.seconds < 1 ||
        options.seconds > kMaxSeconds) {
        std::fprintf(stderr, "arena-loadtest: --clients 1-%d, --seconds 1-%d\n", kMaxClients, kMaxSeconds);
        return false;
    }
    return true;
}

online::Hello helloFor(int number) {
    online::Hello hello;
    hello.programVersion = "load";
    hello.mode = "snakes";
    hello.nickname = "Bot " + std::to_string(number);
    hello.skinKey = "skin001";
    hello.viewWidth = 284.4f;
    hello.viewHeight = 505.6f;
    return hello;
}

/// One step of a player's hand, as a person's would move.
void steer(Player& player, std::uint32_t step) {
    desktop::ProtocolBot& bot = *player.bot;
    if (player.wasPlaying && !bot.isPlaying()) {
        ++player.deaths;
        player.homeSteps = 0;
    }
    player.wasPlaying = bot.isPlaying();
    if (!bot.isPlaying()) {
        // Home for a second after a death; Play again when Spawned is long in coming.
        if (bot.welcome() && ++player.homeSteps >= kHomeSteps) {
            bot.play();
            player.homeSteps = 0;
        }
        bot.step(0, false);
        return;
    }
    const std::uint32_t draw = botDraw(player.number, step / kMindSteps);
    if (step % kMindSteps == 0) {
        player.heading = static_cast<std::uint16_t>(draw);
        player.boost = (draw >> 20) % 8 == 0;
    }
    const auto gap = static_cast<std::int16_t>(static_cast<std::uint16_t>(player.heading - player.angle));
    player.angle =
        static_cast<std::uint16_t>(player.angle + std::clamp<int>(gap, -kTurnPerStep, kTurnPerStep));
    bot.step(player.angle, player.boost);
}

std::string readStatus(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string line = text.str();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return 2;
    eng::net::NetAddress server;
    std::string error;
    if (!eng::net::NetAddress::parse(options.connect, online::kDefaultPort, server, error)) {
        std::fprintf(stderr, "arena-loadtest: %s\n", error.c_str());
        return 2;
    }
    if (!isLoopback(server.host)) {
        std::fprintf(stderr, "arena-loadtest: only a server on this machine (127.0.0.1) is loaded\n");
        return 2;
    }
    server.host = "127.0.0.1";

    eng::net::HostLimits limits;
    limits.maxPeers = 1;
    limits.maxPacketBytes = online::kMaxPacketBytes;
    std::vector<Player> players(static_cast<std::size_t>(options.clients));
    for (std::size_t i = 0; i < players.size(); ++i) {
        Player& player = players[i];
        player.number = static_cast<std::uint32_t>(i + 1);
        std::unique_ptr<eng::net::NetHost> host = eng::net::createClientHost(limits, error);
        if (!host) {
            std::fprintf(stderr, "arena-loadtest: %s\n", error.c_str());
            return 1;
        }
        player.bot =
            std::make_unique<desktop::ProtocolBot>(std::move(host), helloFor(static_cast<int>(i + 1)));
        if (!player.bot->connect(server)) {
            std::fprintf(stderr, "arena-loadtest: cannot connect to %s\n", server.toString().c_str());
            return 1;
        }
    }

    const auto stepLength =
        std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / online::kStepRate));
    const Steady::time_point started = Steady::now();
    const Steady::time_point end = started + std::chrono::seconds(options.seconds);
    // The first seconds are joins and first views: the figures count from then.
    const Steady::time_point measureFrom = started + std::chrono::seconds(std::min(3, options.seconds / 4));
    bool marked = false;
    Steady::time_point next = started;
    std::uint32_t step = 0;
    while (Steady::now() < end) {
        for (Player& player : players) player.bot->service();
        if (!marked && Steady::now() >= measureFrom) {
            marked = true;
            for (Player& player : players) {
                player.bytesInMark = player.bot->host().totalBytesReceived();
                player.bytesOutMark = player.bot->host().totalBytesSent();
                player.snapshotsMark = player.bot->snapshotsCompleted();
            }
        }
        ++step;
        for (Player& player : players) {
            steer(player, step);
            player.bot->flush();
        }
        next += stepLength;
        std::this_thread::sleep_until(next);
    }
    const double seconds = std::chrono::duration<double>(Steady::now() - measureFrom).count();

    double inSum = 0.0;
    double outSum = 0.0;
    double inMax = 0.0;
    double outMax = 0.0;
    double snapshots = 0.0;
    int deaths = 0;
    int gone = 0;
    int failed = 0;
    for (const Player& player : players) {
        const double in =
            static_cast<double>(player.bot->host().totalBytesReceived() - player.bytesInMark) / seconds;
        const double out =
            static_cast<double>(player.bot->host().totalBytesSent() - player.bytesOutMark) / seconds;
        inSum += in;
        outSum += out;
        inMax = std::max(inMax, in);
        outMax = std::max(outMax, out);
        snapshots += static_cast<double>(player.bot->snapshotsCompleted() - player.snapshotsMark) / seconds;
        deaths += player.deaths;
        if (player.bot->isGone()) ++gone;
        if (!player.bot->error().empty()) ++failed;
    }
    const double count = static_cast<double>(players.size());
    std::printf(
        "{\"clients\":%d,\"seconds\":%.1f,\"bytes_in_per_client_per_s\":%.0f,\"bytes_in_max_per_s\":%.0f,"
        "\"bytes_out_per_client_per_s\":%.0f,\"bytes_out_max_per_s\":%.0f,\"snapshots_per_s\":%.1f,"
        "\"deaths\":%d,\"dropped\":%d,\"unreadable\":%d}\n",
        options.clients, seconds, inSum / count, inMax, outSum / count, outMax, snapshots / count, deaths,
        gone, failed);
    if (!options.status.empty()) std::printf("server: %s\n", readStatus(options.status).c_str());
    for (Player& player : players) player.bot->disconnect();
    for (int i = 0; i < 10; ++i) {
        for (Player& player : players) player.bot->service();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return gone == 0 && failed == 0 ? 0 : 1;
}
