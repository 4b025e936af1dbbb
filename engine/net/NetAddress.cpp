#include "engine/net/NetAddress.h"

#include <algorithm>
#include <cstddef>

namespace eng::net {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// Four dotted parts of 0-255 each, without leading zeros that some readers
/// would take as octal.
bool isIpv4Literal(std::string_view text) {
    int parts = 0;
    std::size_t at = 0;
    while (true) {
        const std::size_t dot = std::min(text.find('.', at), text.size());
        const std::string_view part = text.substr(at, dot - at);
        if (part.empty() || part.size() > 3) return false;
        if (part.size() > 1 && part.front() == '0') return false;
        int value = 0;
        for (const char c : part) {
            if (!isDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        ++parts;
        if (dot == text.size()) break;
        at = dot + 1;
    }
    return parts == 4;
}

/// Letters, digits and inner hyphens in labels of up to 63, dots between.
bool isHostName(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    std::size_t at = 0;
    while (true) {
        const std::size_t dot = std::min(text.find('.', at), text.size());
        const std::string_view label = text.substr(at, dot - at);
        if (label.empty() || label.size() > 63) return false;
        if (label.front() == '-' || label.back() == '-') return false;
        for (const char c : label) {
            if (!isLetter(c) && !isDigit(c) && c != '-') return false;
        }
        if (dot == text.size()) break;
        at = dot + 1;
    }
    return true;
}

bool isValidHost(std::string_view text) {
    // A name made of digits and dots alone is meant as a numeric address, and
    // "1.2.3" or "300.1.1.1" must not slip through as a name.
    const bool numeric = std::all_of(text.begin(), text.end(), [](char c) { return isDigit(c) || c == '.'; });
    return numeric ? isIpv4Literal(text) : isHostName(text);
}

bool readPort(std::string_view text, std::uint16_t& port) {
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

std::string NetAddress::toString() const { return host + ":" + std::to_string(port); }

bool NetAddress::parse(std::string_view text, std::uint16_t defaultPort, NetAddress& out,
                       std::string& error) {
    const std::string quoted = "'" + std::string(text) + "'";
    const std::size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    std::uint16_t port = defaultPort;
    if (colon != std::string_view::npos && !readPort(text.substr(colon + 1), port)) {
        // "::1" and other IPv6 forms end up here as well; say what is wrong
        // with the part a user most likely mistyped.
        error = text.find(':', colon + 1) != std::string_view::npos ? "bad host in " + quoted
                                                                    : "bad port in " + quoted;
        return false;
    }
    if (host.empty()) {
        error = "no host in " + quoted;
        return false;
    }
    if (!isValidHost(host)) {
        error = "bad host in " + quoted;
        return false;
    }
    out.host = std::string(host);
    out.port = port;
    error.clear();
    return true;
}

}  // namespace eng::net
