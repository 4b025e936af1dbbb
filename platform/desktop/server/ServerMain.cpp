/*
 * Runs the dedicated server from start to end on one thread. Each turn of the main loop takes the
 * steps the StepClock says are due, writes a status line once a second has passed, and then spends
 * the time left until the next step waiting in the network host. Signal handlers only set a flag,
 * which the loop reads between steps and between turns. After the loop the clients are told, and
 * the host is serviced a little longer so that the messages can leave.
 */
#include "platform/desktop/server/ServerMain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "app/online/ServerRooms.h"
#include "engine/automation/JsonWriter.h"
#include "engine/net/NetHost.h"
#include "framework/online/Protocol.h"
#include "platform/desktop/server/DedicatedServer.h"
#include "platform/desktop/server/ServerEnvironment.h"
#include "platform/desktop/server/StepClock.h"
#include "platform/desktop/server/StepTimes.h"

namespace desktop {

namespace {

using Steady = std::chrono::steady_clock;

/// Room for the people of every room, and a few more in their handshake.
constexpr std::size_t kSpareConnections = 16;
/// How long the clients' disconnects may take to go out at the end.
constexpr auto kFarewell = std::chrono::milliseconds(500);
constexpr auto kStatusPeriod = std::chrono::seconds(1);

// A volatile sig_atomic_t is the kind of object a signal handler may portably write.
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void requestStop(int /*signal*/) { g_stopRequested = 1; }

/// This thread's CPU time: what a step costs apart from what else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

std::uint64_t millisecondsOf(Steady::time_point t) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
}

void logLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    // Flushed line by line, since standard output to a pipe or file is otherwise held back in a
    // buffer.
    std::fflush(stdout);
}

/// The newest status line replaces the last one whole: a reader never sees half.
bool writeStatusFile(const std::string& file, const std::string& line) {
    // The temporary file lies beside the target, so the rename stays within one file system, where
    // it replaces the old file in one step.
    const std::string temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << line;
        // Checked before the rename: after a failed write the previous status file stays as it
        // was.
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace

int runServer(const ServerOptions& options) {
    const auto fail = [](const std::string& message) {
        std::fprintf(stderr, "arena: %s\n", message.c_str());
        return 1;
    };
    // Cleared before the handlers go in, so that a stop requested in an earlier run within the
    // same process does not end this one at once.
    g_stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    struct sigaction oldTerm {};
    struct sigaction oldInt {};
    sigaction(SIGTERM, &action, &oldTerm);
    sigaction(SIGINT, &action, &oldInt);
    // Puts the previous handlers back on every return, the failed starts included. Being declared
    // before the environment, it is destroyed after it, so a signal during the clean-up still only
    // sets the flag.
    struct Restore {
        struct sigaction term;
        struct sigaction interrupt;
        ~Restore() {
            sigaction(SIGTERM, &term, nullptr);
            sigaction(SIGINT, &interrupt, nullptr);
        }
    } restore{oldTerm, oldInt};

    // Declared before the rooms, the host and the server, so it outlives them: the engine is taken
    // down only after they are gone.
    ServerEnvironment environment;
    std::string error;
    if (!environment.setUp(error)) return fail(error);
    std::unique_ptr<online::ServerRooms> rooms =
        online::ServerRooms::create(options.mode, options.rooms, options.maxPlayers, error);
    if (!rooms) return fail(error);

    eng::net::HostLimits limits;
    // With 2 rooms of 30 people this is 2 * 30 + 16 = 76 connections.
    limits.maxPeers = static_cast<std::size_t>(options.rooms) * static_cast<std::size_t>(options.maxPlayers) +
                      kSpareConnections;
    limits.timeoutMs = online::kIdleTimeoutMs;
    limits.maxPacketBytes = online::kMaxPacketBytes;
    std::unique_ptr<eng::net::NetHost> host =
        eng::net::createServerHost(eng::net::NetAddress{options.bind, options.port}, limits, error);
    if (!host)
        return fail("cannot listen on " + options.bind + ":" + std::to_string(options.port) + ": " + error);

    logLine("listening on " + options.bind + ":" + std::to_string(host->boundPort()) + " (" + options.mode +
            ", " + std::to_string(options.rooms) + (options.rooms == 1 ? " room" : " rooms") + " of " +
            std::to_string(options.maxPlayers) + ")");
    DedicatedServer server(*host, *rooms, options.name, logLine);

    StepClock clock(
        std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / online::kStepRate)));
    const Steady::time_point started = Steady::now();
    clock.start(started);
    Steady::time_point lastStatus = started;
    StepTimes times;
    StepTimes cpuTimes;
    unsigned long long steps = 0;
    bool statusFileFailed = false;

    while (!g_stopRequested) {
        const int due = clock.stepsDue(Steady::now());
        // The flag is read before each catch-up step too, so a stop does not wait for the whole
        // batch.
        for (int i = 0; i < due && !g_stopRequested; ++i) {
            const Steady::time_point begin = Steady::now();
            const double cpuBegin = threadCpuMs();
            server.step();
            ServerEnvironment::stepped(++steps);
            times.add(std::chrono::duration<double, std::milli>(Steady::now() - begin).count());
            cpuTimes.add(threadCpuMs() - cpuBegin);
        }
        const Steady::time_point now = Steady::now();
        if (now - lastStatus >= kStatusPeriod) {
            // The real time since the last status is passed, not the nominal second: a line may
            // come late, and the byte rates are divided over this span.
            eng::ValueMap status = server.status(std::chrono::duration<double>(now - lastStatus).count());
            status["step_ms"] = eng::ValueMap{{"p50", times.quantile(0.5)}, {"p99", times.quantile(0.99)}};
            status["step_cpu_ms"] =
                eng::ValueMap{{"p50", cpuTimes.quantile(0.5)}, {"p99", cpuTimes.quantile(0.99)}};
            status["steps"] = static_cast<double>(steps);
            status["dropped_steps"] = static_cast<double>(clock.droppedSteps());
            status["uptime_s"] = std::round(std::chrono::duration<double>(now - started).count());
            const std::string line = eng::JsonWriter::write(eng::Value(std::move(status)));
            logLine(line);
            // The write is tried again with every status line, but only the first failure is
            // reported, since statusFileFailed is never cleared.
            if (!options.statusOut.empty() && !writeStatusFile(options.statusOut, line + "\n") &&
                !statusFileFailed) {
                statusFileFailed = true;
                std::fprintf(stderr, "arena: --status-out: cannot write '%s'\n", options.statusOut.c_str());
            }
            // Each status line covers its own period only, and clearing also keeps the lists from
            // growing over a long run.
            times.clear();
            cpuTimes.clear();
            lastStatus = now;
            ServerEnvironment::forgetSounds();
        }
        // The cast drops the fraction: 15.9 ms left becomes a wait of 15, and the last 0.9 ms
        // becomes waits of 0 until the step is due. When the step is already late the difference
        // is negative, and it is raised to 0 before the unsigned cast.
        const auto untilNext =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock.nextStepAt() - Steady::now());
        server.service(static_cast<std::uint32_t>(std::max<long long>(0, untilNext.count())),
                       millisecondsOf(Steady::now()));
    }

    logLine("shutting down: " + std::to_string(server.sessions()) + " clients told");
    server.shutDown();
    // The host is serviced for the full half second, in waits of at most 10 ms, whether or not
    // clients remain.
    const Steady::time_point farewell = Steady::now() + kFarewell;
    while (Steady::now() < farewell) server.service(10, millisecondsOf(Steady::now()));
    return 0;
}

}  // namespace desktop
