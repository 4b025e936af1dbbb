#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "framework/online/MessageCodec.h"
#include "snakes/online/SnakesClientState.h"
#include "snakes/online/SnakesClientWorld.h"
#include "snakes/online/SnakesWorldDriver.h"

class GameLayer;
class OnlineHomeCard;

/// The game's side of a client joined to a room: the messages of the room as
/// values in, the messages for the room as values out, and between them the
/// snake layer, which while the session lives runs no rules of its own. The
/// room's snapshots draw its world (`SnakesClientWorld`); its leaderboard,
/// kill lines, game ends and diamonds go to the display, the game-over panel
/// and the save file as the world's own would; Play asks the room for a game;
/// each step of a game sends the user's steering and boost.
///
/// The transport, the codec and the clock of the link are the host's: it
/// hands over what came, takes what is to go, and tells the link's figures.
class SnakesClientSession final : public SnakesWorldDriver {
public:
    struct Settings {
        /// "host:port" as the user gave it, for the home screen while connecting.
        std::string address;
        SnakesClientWorld::Settings world;
    };
    /// What the host measures of the link.
    struct LinkFigures {
        double pingMs = 0.0;
        double bytesInPerSecond = 0.0;
        double bytesOutPerSecond = 0.0;
        double snapshotsPerSecond = 0.0;
    };
    enum class Phase { Connecting, Joined, Ended };

    /// Takes the snake layers' world from here on.
    explicit SnakesClientSession(Settings settings);
    /// Gives the world its rules back.
    ~SnakesClientSession() override;
    SnakesClientSession(const SnakesClientSession&) = delete;
    SnakesClientSession& operator=(const SnakesClientSession&) = delete;

    /// The first message of the connection, for a view of `viewSize` design
    /// units: the nickname of the "nickname" preference, the skin and colour
    /// of the save data.
    /// The view it names is the one the room sends for until a `View` follows.
    [[nodiscard]] online::Hello makeHello(eng::Size2 viewSize);

    /// A message of the room (a snapshot comes decoded, through `snapshot`).
    void receive(const online::ServerMessage& message);
    /// A snapshot made whole.
    void snapshot(const online::SnakesClientState& state);
    /// The link is gone: `line` says why ("Connection lost", a refusal's
    /// reason). The world gets its rules back and the user goes home; what
    /// was won is kept.
    void end(const std::string& line);

    /// The messages for the room since the last call, oldest first.
    [[nodiscard]] std::vector<online::ClientMessage> takeOutgoing();
    /// The user goes home and stops playing (the host asks it as it closes).
    void leave();

    void setLinkFigures(const LinkFigures& figures) { m_figures = figures; }
    [[nodiscard]] const LinkFigures& getLinkFigures() const { return m_figures; }

    // SnakesWorldDriver
    [[nodiscard]] bool isJoined() const override { return m_phase != Phase::Ended; }
    void stepWorld(GameLayer& layer, float dt) override;
    void startGame(GameLayer& layer) override;

    [[nodiscard]] Phase getPhase() const { return m_phase; }
    [[nodiscard]] const std::optional<online::Welcome>& getWelcome() const { return m_welcome; }
    [[nodiscard]] std::uint32_t getPlayerId() const { return m_welcome ? m_welcome->playerId : 0; }
    [[nodiscard]] int getPeople() const { return m_people; }
    [[nodiscard]] const std::string& getEndLine() const { return m_endLine; }
    /// Null until the first frame step on a layer.
    [[nodiscard]] const SnakesClientWorld* getWorld() const { return m_world.get(); }
    [[nodiscard]] const OnlineHomeCard* getHomeCard() const { return m_card.get(); }
    /// The state dump's `game.online`.
    [[nodiscard]] eng::Value describe() const;
    /// The newest input's sequence (0: none yet).
    [[nodiscard]] std::uint32_t getInputSequence() const { return m_sequence; }

private:
    /// The layer whose world is drawn; a new layer (the scene built afresh)
    /// takes the drawing over.
    void bind(GameLayer& layer);
    void release();
    [[nodiscard]] online::InputFrame userInput();
    void showLeaderboard(const online::Leaderboard& board);
    void gameEnded(const online::GameEnded& ended);
    void playerEnded(const online::PlayerEnded& ended);
    void diamondsPicked(std::uint32_t count);
    void updateCard();
    [[nodiscard]] bool isPlaying() const;

    Settings m_settings;
    Phase m_phase = Phase::Connecting;
    std::optional<online::Welcome> m_welcome;
    std::string m_endLine;
    int m_people = 0;
    LinkFigures m_figures;
    eng::RefPtr<GameLayer> m_layer;
    std::unique_ptr<SnakesClientWorld> m_world;
    eng::RefPtr<OnlineHomeCard> m_card;
    std::vector<online::ClientMessage> m_outgoing;
    /// The newest inputs sent, oldest first (each packet repeats them).
    std::vector<online::InputFrame> m_recentInputs;
    std::uint32_t m_sequence = 0;
    /// Frame steps while joined, for the pace of the packets at home.
    std::uint32_t m_steps = 0;
    /// The visible area the room was last told of.
    eng::Size2 m_viewSize;
    bool m_viewSent = false;
    std::uint32_t m_acked = 0;
    /// A game asked for and not ended yet.
    bool m_inGame = false;
    /// The user's snake's mass in the newest snapshot: its leaderboard row.
    double m_ownMass = 0.0;
    /// Stand-ins for the leaderboard's players that are not drawn, compared
    /// for identity only.
    std::map<std::uint32_t, char> m_rowIdentity;
};
