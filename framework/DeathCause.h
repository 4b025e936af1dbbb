#pragma once

#include <string>
#include <utility>

/// What ended the user's player, as the collision pass of its mode found it:
/// how, and the name of the player it met. The game-over panel words it; a
/// display that lists who ended whom can read the same record from the game
/// layer (`GameLayerBase::getUserDeathCause`).
class DeathCause {
public:
    enum class Kind {
        /// Not known (yet): no game has ended since the last one started.
        None,
        /// A heavier cell ate the user's last cell.
        Eaten,
        /// The user's head touched another snake's body.
        Crashed,
        /// The world's edge. Neither mode ends a game there now (heads and
        /// cells stop at it), but the wording is ready for a mode that does.
        Wall,
    };

    DeathCause() = default;
    DeathCause(Kind kind, std::string by) : m_kind(kind), m_by(std::move(by)) {}

    [[nodiscard]] Kind getKind() const { return m_kind; }
    /// The other player's name; empty for the wall and for none.
    [[nodiscard]] const std::string& getBy() const { return m_by; }
    /// "Eaten by NAME", "Crashed into NAME", "Hit the wall", or "" for none.
    [[nodiscard]] std::string describe() const;

    bool operator==(const DeathCause&) const = default;

private:
    Kind m_kind = Kind::None;
    std::string m_by;
};
