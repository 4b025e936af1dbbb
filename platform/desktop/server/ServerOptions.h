#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// The command line of `arena --serve`, as parsed.
struct ServerOptions {
    static constexpr int kMaxPeoplePerRoom = 30;
    static constexpr int kMaxRooms = 64;

    bool help = false;
    /// 0: any free port (the one taken is logged).
    std::uint16_t port = 0;
    bool portGiven = false;
    std::string bind = "0.0.0.0";
    std::string mode = "snakes";
    int maxPlayers = kMaxPeoplePerRoom;
    int rooms = 1;
    std::string name = "Arena server";
    std::string statusOut;
};

/// Either options or the one-line reason they were refused (without the
/// program name).
struct ServerOptionsParse {
    std::optional<ServerOptions> options;
    std::string error;
};

/// Whether the arguments ask for the dedicated server.
[[nodiscard]] bool wantsServer(const std::vector<std::string>& args);
/// Parses every argument (`--serve` among them); later occurrences replace
/// earlier ones. `defaultPort` is the port without --port.
[[nodiscard]] ServerOptionsParse parseServerOptions(const std::vector<std::string>& args,
                                                    std::uint16_t defaultPort);
/// A numeric IPv4 address, four decimal parts of 0 to 255.
[[nodiscard]] bool isIpv4Address(const std::string& text);

/// The lines --help gives for the server.
[[nodiscard]] std::string serverHelpText(std::uint16_t defaultPort);

}  // namespace desktop
