#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng::net {

/// Where a host listens or where a client connects: a host name or a numeric
/// IPv4 address ("0.0.0.0" listens on every interface) and a port.
struct NetAddress {
    std::string host;
    std::uint16_t port = 0;

    /// "host:port", for logs and the status line.
    [[nodiscard]] std::string toString() const;
    /// Reads "HOST" or "HOST:PORT" (a port of 1-65535; `defaultPort` when
    /// absent). False with `error` set to one line a user can read otherwise.
    static bool parse(std::string_view text, std::uint16_t defaultPort, NetAddress& out, std::string& error);
};

}  // namespace eng::net
