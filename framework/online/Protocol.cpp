/*
 * Turns a reason code into the fixed English line shown to the player. The strings are literals,
 * so the caller never frees them.
 */
#include "framework/online/Protocol.h"

namespace online {

const char* reasonText(Reason reason) {
    switch (reason) {
        case Reason::None:
            return "The connection was closed";
        case Reason::VersionMismatch:
            return "The server runs a different version";
        case Reason::RoomFull:
            return "The room is full";
        case Reason::ModeUnavailable:
            return "The server does not run this mode";
        case Reason::BadHandshake:
            return "The server did not accept the greeting";
        case Reason::Malformed:
            return "A message could not be read";
        case Reason::HandshakeTimeout:
            return "The greeting took too long";
        case Reason::InputFlood:
            return "Too many inputs were sent";
        case Reason::ShuttingDown:
            return "The server is shutting down";
        case Reason::ClientLeft:
            return "You left the server";
    }
    // Reached for a number that matches no enumerator, which the enum's 32-bit type can hold; the
    // result is therefore never null.
    return "The connection was closed for an unknown reason";
}

}  // namespace online
