/*
 * Turns the arguments of the server's command line into a ServerOptions or a single refusal
 * message. The parser walks the arguments once, takes each option's value from the next argument,
 * and stops at the first thing it cannot accept, so a caller never gets half-checked options.
 * Numbers go through parseUnsigned with an upper bound, while addresses and names have their own
 * checks here. The help text repeats the same options for the reader and has to be kept in step by
 * hand.
 */
#include "platform/desktop/server/ServerOptions.h"

#include <algorithm>
#include <limits>

#include "engine/core/Utf8.h"
#include "platform/desktop/runner/RunnerOptions.h"

namespace desktop {

namespace {

constexpr std::size_t kMaxNameBytes = 64;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Text is well formed when Utf8::toValid has nothing to change in it.
bool isWellFormed(const std::string& text) { return eng::Utf8::toValid(text) == text; }

bool hasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Bytes of multi-byte UTF-8 characters are 128 to 255 after the cast, so they do not count
        // as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20u || byte == 0x7Fu;
    });
}

}  // namespace

bool wantsServer(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--serve") != args.end();
}

// Cuts the text at each dot and checks the parts one by one. An empty text, a doubled dot and a
// trailing dot all give an empty part and are refused there; "1.2.3" and "1.2.3.4.5" have good
// parts and fail on the count at the end.
bool isIpv4Address(const std::string& text) {
    int parts = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t dot = std::min(text.find('.', at), text.size());
        const std::string part = text.substr(at, dot - at);
        // Leading zeros are refused because some address readers take them as octal: "010" could
        // mean 8 or 10.
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
        const auto value = parseUnsigned(part, 255);
        if (!value) return false;
        ++parts;
        at = dot + 1;
        if (dot == text.size()) break;
    }
    return parts == 4;
}

ServerOptionsParse parseServerOptions(const std::vector<std::string>& args, std::uint16_t defaultPort) {
    ServerOptions options;
    options.port = defaultPort;
    auto fail = [](std::string message) { return ServerOptionsParse{std::nullopt, std::move(message)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--serve") continue;
        if (option == "--help") {
            options.help = true;
            // Parsing goes on after --help, so a bad option later in the line is still refused.
            continue;
        }
        const bool takesValue = option == "--port" || option == "--bind" || option == "--mode" ||
                                option == "--max-players" || option == "--rooms" || option == "--name" ||
                                option == "--status-out";
        if (!takesValue) return fail("unknown option " + quoted(option) + " for --serve (see --help)");
        if (i + 1 >= args.size()) return fail(option + " needs a value");
        // The next argument is the value whatever it looks like: `--name --help` names the server
        // "--help". Stepping `i` here keeps the loop from reading it again as an option.
        const std::string& value = args[++i];
        if (option == "--port") {
            const auto port = parseUnsigned(value, std::numeric_limits<std::uint16_t>::max());
            if (!port) return fail("--port: " + quoted(value) + " is not a port from 0 to 65535");
            options.port = static_cast<std::uint16_t>(*port);
            // Kept apart from the number, so that a port given on the command line can be told
            // from the default even when the two are equal.
            options.portGiven = true;
        } else if (option == "--bind") {
            if (!isIpv4Address(value)) return fail("--bind: " + quoted(value) + " is not an IPv4 address");
            options.bind = value;
        } else if (option == "--mode") {
            if (value == "cells") return fail("--mode: cells is not served yet (snakes is)");
            if (value != "snakes") return fail("--mode: " + quoted(value) + " is not snakes or cells");
            options.mode = value;
        } else if (option == "--max-players") {
            const auto count = parseUnsigned(value, ServerOptions::kMaxPeoplePerRoom);
            // parseUnsigned is given only the upper bound, so 0 has to be refused here.
            if (!count || *count == 0) {
                return fail("--max-players: " + quoted(value) + " is not a number from 1 to " +
                            std::to_string(ServerOptions::kMaxPeoplePerRoom));
            }
            options.maxPlayers = static_cast<int>(*count);
        } else if (option == "--rooms") {
            const auto count = parseUnsigned(value, ServerOptions::kMaxRooms);
            if (!count || *count == 0) {
                return fail("--rooms: " + quoted(value) + " is not a number from 1 to " +
                            std::to_string(ServerOptions::kMaxRooms));
            }
            options.rooms = static_cast<int>(*count);
        } else if (option == "--name") {
            // The limit counts bytes, not characters: 64 bytes hold 32 two-byte letters. Refusing
            // control characters also keeps line breaks out of the name.
            if (value.empty() || value.size() > kMaxNameBytes || !isWellFormed(value) || hasControl(value)) {
                return fail("--name: " + quoted(value) + " is not a name of 1 to " +
                            std::to_string(kMaxNameBytes) + " bytes of text");
            }
            options.name = value;
        } else {
            // Only --status-out gets here, as the last name in takesValue without a branch of its
            // own; a new option with a value needs its branch above. An empty value is refused
            // because an empty statusOut means that no file is written.
            if (value.empty()) return fail(option + " needs a non-empty value");
            options.statusOut = value;
        }
    }
    return ServerOptionsParse{options, {}};
}

// Only the port is filled in. The limits 30 and 64 and the other defaults are written out, so a
// change in ServerOptions must be made here too.
std::string serverHelpText(std::uint16_t defaultPort) {
    return "\n"
           "usage: arena --serve [options]   a dedicated server: no window, no sound, rooms stepped at 60 "
           "Hz\n"
           "  --port N              the UDP port to listen on (default " +
           std::to_string(defaultPort) +
           "; 0: any free one, logged)\n"
           "  --bind ADDR           the IPv4 address to listen on (default 0.0.0.0: every interface)\n"
           "  --mode snakes         the rooms' mode (cells is not served yet)\n"
           "  --max-players N       people per room, 1 to 30 (default 30); computer players fill the rest\n"
           "  --rooms N             rooms, 1 to 64 (default 1); a full room sends a newcomer to the next\n"
           "  --name TEXT           the server's name, shown to the people who join\n"
           "  --status-out FILE     also keep the newest status line (JSON) in FILE, rewritten each second\n"
           "  (one line on standard output per join and leave, and a JSON status line every second;\n"
           "  SIGTERM or SIGINT tells every client the server is shutting down and exits)\n";
}

}  // namespace desktop
