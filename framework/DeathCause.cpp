/*
 * Turns a recorded death into the wording for the game-over panel; a record without a cause gives
 * an empty string.
 */
#include "framework/DeathCause.h"

std::string DeathCause::describe() const {
    switch (m_kind) {
        case Kind::Eaten:
            return "Eaten by " + m_by;
        case Kind::Crashed:
            return "Crashed into " + m_by;
        case Kind::Wall:
            return "Hit the wall";
        case Kind::None:
            break;
    }
    return {};
}
