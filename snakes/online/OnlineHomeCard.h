#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class Label;
class RoundedRect;
}  // namespace eng

/// The home screen's word that the game is joined to a server: a small card
/// with the server's name, the ping and the people in the room, or the line
/// that says why the game is no longer joined ("Connection lost", a refusal).
/// Placed by its top centre.
class OnlineHomeCard final : public eng::Node {
public:
    static constexpr float kWidth = 150.0f;
    static constexpr float kHeight = 34.0f;

    static OnlineHomeCard* create(eng::RGB8 guiColor);

    /// Joined: the server's name, the round trip in milliseconds and the
    /// people in the room of at most `maxPeople` (0: not told).
    void showJoined(const std::string& serverName, int pingMs, int people, int maxPeople);
    /// Connecting to `address`.
    void showConnecting(const std::string& address);
    /// Not joined, and why.
    void showProblem(const std::string& line);

    [[nodiscard]] std::string getTitle() const;
    [[nodiscard]] std::string getDetail() const;

    bool init(eng::RGB8 guiColor);

private:
    void setLines(const std::string& title, const std::string& detail, bool problem);

    eng::RGB8 m_guiColor;
    eng::RefPtr<eng::RoundedRect> m_card;
    eng::RefPtr<eng::RoundedRect> m_light;
    eng::RefPtr<eng::Label> m_title;
    eng::RefPtr<eng::Label> m_detail;
};
