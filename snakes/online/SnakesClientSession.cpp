#include "snakes/online/SnakesClientSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "catalogue/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "framework/DeathCause.h"
#include "framework/DiamondSystem.h"
#include "framework/HudNodeBase.h"
#include "frontend/GameOverNode.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HeadBallNode.h"
#include "snakes/LocalPlayerNode.h"
#include "snakes/SnakeSkin.h"
#include "snakes/SnakesStateReport.h"
#include "snakes/online/OnlineHomeCard.h"
#include "snakes/online/OwnHeadPredictor.h"

namespace {

/// Above the home screen, below the settings panel.
constexpr int kCardZ = 60;
/// The card's top below the top of the visible area.
constexpr float kCardTopGap = 66.0f;
/// A room never pays out more at once; anything larger is a fault.
constexpr std::uint32_t kMaxDiamondsAtOnce = 100;
constexpr float kPickUpVolume = 0.3f;

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string nickname() {
    const std::string typed = eng::UserDefault::getInstance()->getStringForKey(HomeGui::kNicknameKey, "");
    return typed.empty() ? std::string(HomeGui::kDefaultNickname) : typed;
}

/// The colour as the catalogue names it among the active skin's choices,
/// else as "#rrggbb"; empty for a random colour (the room draws one).
std::string colorKey() {
    GameData* data = GameData::getInstance();
    if (data->isActiveSkinRandomColor(true)) return {};
    const Json::Value skin = data->getActiveSkinData(true);
    const eng::RGB8 color = data->getActiveSkinColor(true);
    const Json::Value& colors = skin.isObject() ? skin["colors"] : Json::Value::null;
    if (colors.isArray()) {
        for (const Json::Value& entry : colors) {
            if (SnakeSkin::color(entry) == color && entry["name"].isString()) return entry["name"].asString();
        }
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", color.r, color.g, color.b);
    return hex;
}

DeathCause::Kind causeKind(std::uint8_t cause) {
    switch (cause) {
        case static_cast<std::uint8_t>(DeathCause::Kind::Eaten):
            return DeathCause::Kind::Eaten;
        case static_cast<std::uint8_t>(DeathCause::Kind::Crashed):
            return DeathCause::Kind::Crashed;
        case static_cast<std::uint8_t>(DeathCause::Kind::Wall):
            return DeathCause::Kind::Wall;
        default:
            return DeathCause::Kind::None;
    }
}

}  // namespace

SnakesClientSession::SnakesClientSession(Settings settings) : m_settings(std::move(settings)) {
    GameLayer::setWorldDriver(this);
    SnakesStateReport::setOnlineReporter([this] { return describe(); });
}

SnakesClientSession::~SnakesClientSession() {
    if (GameLayer::getWorldDriver() == this) GameLayer::setWorldDriver(nullptr);
    SnakesStateReport::setOnlineReporter({});
    // The program is closing: the room's snakes go, nothing comes in their place.
    m_world.reset();
    if (m_card && m_card->getParent()) m_card->removeFromParent();
}

online::Hello SnakesClientSession::makeHello(eng::Size2 viewSize) {
    online::Hello hello;
    hello.mode = "snakes";
    hello.nickname = nickname();
    hello.skinKey = GameSaveData::getInstance()->getActiveSkin(true);
    hello.colorKey = colorKey();
    hello.viewWidth = viewSize.width;
    hello.viewHeight = viewSize.height;
    m_viewSize = viewSize;
    m_viewSent = true;
    return hello;
}

bool SnakesClientSession::isPlaying() const {
    return m_layer && m_layer->getState() == GameLayerBase::kStatePlaying;
}

// ---- the layer --------------------------------------------------------------------

void SnakesClientSession::bind(GameLayer& layer) {
    if (m_layer.get() == &layer && m_world) return;
    // The old layer is on its way out with its scene: nothing to give back there.
    m_world.reset();
    if (m_card && m_card->getParent()) m_card->removeFromParent();
    m_card = nullptr;
    m_layer = &layer;
    if (!layer.getGameNode()) return;
    m_world = std::make_unique<SnakesClientWorld>(layer, m_settings.world);
    m_world->setOwnId(getPlayerId());
}

void SnakesClientSession::release() {
    if (!m_world) return;
    m_world.reset();
    // The world's own field again, as a fresh layer has it.
    if (m_layer && m_layer->getGameNode()) {
        GameNode* world = m_layer->getGameNode();
        // The room's snakes went with its drawing: the world's own starting
        // snakes come back at once, not one by one as the spawning would.
        world->rearmStartingEnemies();
        m_layer->createGame();
        if (DiamondSystem* diamonds = world->getDiamondSystem())
            diamonds->addMultipleDiamondsRandomly(GameNode::kDiamondCount, GameNode::kDiamondScale);
        const bool home = m_layer->getState() != GameLayerBase::kStatePlaying;
        world->setStaticCamera(home);
        // The home screen looks on where a fresh one does, not on the spot
        // the room's drawing last followed (often far from any snake).
        if (home) {
            world->setPosition(eng::Point2{});
            world->setScale(GameNode::kInitialScale);
        }
    }
}

void SnakesClientSession::stepWorld(GameLayer& layer, float /*dt*/) {
    if (m_phase == Phase::Ended) {
        // The world is its own again; the home screen still says why.
        if (m_layer.get() != &layer) {
            if (m_card && m_card->getParent()) m_card->removeFromParent();
            m_card = nullptr;
            m_layer = &layer;
        }
        updateCard();
        return;
    }
    bind(layer);
    // A window resized shows more or less of the room: the room sends for the new size.
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    if (m_viewSent && (visible.width != m_viewSize.width || visible.height != m_viewSize.height))
        m_outgoing.emplace_back(online::View{visible.width, visible.height});
    m_viewSize = visible;
    m_viewSent = true;
    // Home without the room's word that the game ended (the back key): the
    // room is told the user stopped.
    if (m_inGame && !isPlaying()) leave();
    online::InputFrame input;
    ++m_steps;
    if (m_inGame && isPlaying()) {
        input = userInput();
        m_recentInputs.push_back(input);
        if (m_recentInputs.size() > online::kInputsSentPerPacket)
            m_recentInputs.erase(m_recentInputs.begin());
        // Every other step, with the newest frames: the room applies them one a step.
        if (input.sequence % online::kStepsPerInputPacket == 0)
            m_outgoing.emplace_back(online::Input{m_acked, m_recentInputs});
    } else if (m_phase == Phase::Joined && m_acked != 0 && m_steps % online::kStepsPerInputPacket == 0) {
        // At home the room's snapshots go on: acknowledged, they stay changes
        // against what the client holds instead of whole views.
        m_outgoing.emplace_back(online::Input{m_acked, {}});
    }
    if (m_world) m_world->step(input);
    updateCard();
}

void SnakesClientSession::startGame(GameLayer& layer) {
    bind(layer);
    online::Play play;
    play.nickname = layer.getHomeGui() ? layer.getHomeGui()->getNickname() : nickname();
    play.skinKey = GameSaveData::getInstance()->getActiveSkin(true);
    play.colorKey = colorKey();
    m_outgoing.emplace_back(std::move(play));
    m_recentInputs.clear();
    m_inGame = true;
    m_ownMass = 0.0;
    if (HudNodeBase* hud = layer.getHudNode()) hud->showRoomRank(0);
}

void SnakesClientSession::leave() {
    if (!m_inGame) return;
    m_inGame = false;
    m_recentInputs.clear();
    m_outgoing.emplace_back(online::Leave{});
}

online::InputFrame SnakesClientSession::userInput() {
    online::InputFrame input;
    input.sequence = ++m_sequence;
    const LocalPlayerNode* user =
        m_layer && m_layer->getGameNode() ? m_layer->getGameNode()->getLocalPlayer() : nullptr;
    if (!user) return input;
    // The same steering the world's head reads: the target point, and the
    // boost the action button or the double tap started.
    const eng::Point2 target = user->getTargetPoint();
    input.steering = target != eng::Point2{};
    if (input.steering) input.angle = OwnHeadPredictor::angleOf(target);
    input.action = user->isHyperspeed();
    return input;
}

std::vector<online::ClientMessage> SnakesClientSession::takeOutgoing() {
    std::vector<online::ClientMessage> out;
    out.swap(m_outgoing);
    return out;
}

// ---- the room's messages ----------------------------------------------------------

void SnakesClientSession::receive(const online::ServerMessage& message) {
    std::visit(Overloaded{
                   [this](const online::Welcome& welcome) {
                       m_welcome = welcome;
                       m_phase = Phase::Joined;
                       m_people = welcome.people;
                       if (m_world) m_world->setOwnId(welcome.playerId);
                   },
                   // The host words a refusal (the protocol's texts) and ends.
                   [](const online::Refusal&) {},
                   [](const online::Spawned&) {},
                   [this](const online::GameEnded& ended) { gameEnded(ended); },
                   [this](const online::Leaderboard& board) { showLeaderboard(board); },
                   [this](const online::PlayerEnded& ended) { playerEnded(ended); },
                   [this](const online::DiamondPicked& picked) { diamondsPicked(picked.count); },
                   [](const online::SnapshotPacket&) {},
               },
               message);
}

void SnakesClientSession::snapshot(const online::SnakesClientState& state) {
    m_acked = std::max(m_acked, state.sequence);
    if (const auto own = state.snakes.find(getPlayerId()); own != state.snakes.end())
        m_ownMass = own->second.mass;
    if (m_world) m_world->receive(state);
}

void SnakesClientSession::showLeaderboard(const online::Leaderboard& board) {
    m_people = board.people;
    HudNodeBase* hud = m_layer ? m_layer->getHudNode() : nullptr;
    if (!hud || !m_world) return;
    const std::uint32_t own = getPlayerId();
    const bool playing = isPlaying() && m_inGame;
    std::vector<Standing> standings;
    bool ownListed = false;
    for (const online::LeaderboardRow& row : board.rows) {
        Standing standing;
        const PlayerNode* drawn = m_world->findSnake(row.playerId);
        standing.player = drawn ? static_cast<const void*>(drawn) : &m_rowIdentity[row.playerId];
        standing.name = row.name;
        standing.score = row.score;
        standing.self = playing && row.playerId == own;
        ownListed = ownListed || standing.self;
        if (drawn) {
            standing.position = drawn->getHead()->getPosition();
            standing.color = drawn->getColor();
        } else {
            standing.located = false;
        }
        standings.push_back(std::move(standing));
    }
    if (playing && !ownListed && board.ownRank > 0) {
        Standing self;
        const PlayerNode* drawn = m_world->findSnake(own);
        self.player = drawn ? static_cast<const void*>(drawn) : &m_rowIdentity[own];
        self.name = m_layer->getHomeGui() ? m_layer->getHomeGui()->getNickname() : nickname();
        // The rows' unit, as the world's own row shows it: the mass, whole.
        self.score = static_cast<long long>(m_ownMass);
        self.self = true;
        self.located = drawn != nullptr;
        if (drawn) self.position = drawn->getHead()->getPosition();
        standings.push_back(std::move(self));
    }
    hud->showStandings(standings, playing ? static_cast<int>(board.ownRank) : 0);
    if (playing) {
        hud->addScore(board.ownScore - hud->getScore());
        hud->showRoomRank(static_cast<int>(board.ownRank));
    }
}

void SnakesClientSession::gameEnded(const online::GameEnded& ended) {
    m_inGame = false;
    m_recentInputs.clear();
    if (!m_layer || !isPlaying()) return;
    if (HudNodeBase* hud = m_layer->getHudNode()) hud->addScore(ended.score - hud->getScore());
    if (LocalPlayerNode* user = m_layer->getGameNode() ? m_layer->getGameNode()->getLocalPlayer() : nullptr)
        user->setDiamondsThisGame(
            static_cast<int>(std::min<std::uint32_t>(ended.diamonds, kMaxDiamondsAtOnce * 100)));
    m_layer->noteUserDeath(DeathCause(causeKind(ended.cause), ended.killerName));
    m_layer->gameIsOver();
}

void SnakesClientSession::playerEnded(const online::PlayerEnded& ended) {
    HudNodeBase* hud = m_layer ? m_layer->getHudNode() : nullptr;
    if (!hud) return;
    const std::uint32_t own = getPlayerId();
    PlayerEnd end;
    end.victim = ended.victimName;
    end.victimIsUser = own != 0 && ended.victimId == own;
    if (ended.killerId != 0 && ended.killerId != ended.victimId) {
        end.killer = ended.killerName;
        end.killerIsUser = own != 0 && ended.killerId == own;
    }
    hud->playerEnded(end);
}

void SnakesClientSession::diamondsPicked(std::uint32_t count) {
    count = std::min(count, kMaxDiamondsAtOnce);
    if (count == 0) return;
    // As the world banks one of its own: the sound, the display's count, the
    // save file at once, and the game's count for the game-over panel.
    if (m_layer && m_layer->isAudioOn())
        eng::AudioEngine::getInstance()->playEffect("point.wav", false,
                                                    GameLayerBase::effectVolume(kPickUpVolume));
    for (std::uint32_t i = 0; i < count; ++i)
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kIncreaseDiamonds);
    GameSaveData* save = GameSaveData::getInstance();
    save->addDiamonds(static_cast<int>(count));
    save->save(true);
    LocalPlayerNode* user =
        m_layer && m_layer->getGameNode() ? m_layer->getGameNode()->getLocalPlayer() : nullptr;
    if (user && m_inGame) {
        for (std::uint32_t i = 0; i < count; ++i) user->increaseDiamondsThisGame();
    }
}

void SnakesClientSession::end(const std::string& line) {
    if (m_phase == Phase::Ended) return;
    m_phase = Phase::Ended;
    m_endLine = line;
    m_inGame = false;
    if (HudNodeBase* hud = m_layer ? m_layer->getHudNode() : nullptr) hud->showRoomRank(std::nullopt);
    if (m_layer) {
        if (isPlaying()) {
            // What was won stays won: the game ends as a game does, and the
            // user is taken home from its panel.
            m_layer->noteUserDeath(DeathCause());
            m_layer->gameIsOver();
            if (GameOverNode* panel = m_layer->getGameOverNode())
                panel->homeButtonPressed(nullptr, eng::ui::TouchEventType::Ended);
        } else if (GameOverNode* panel = m_layer->getGameOverNode(); panel && panel->isVisible()) {
            // The game that ended just before is over for good: home, where
            // the card says why, rather than a "Play again" that no room answers.
            panel->homeButtonPressed(nullptr, eng::ui::TouchEventType::Ended);
        } else if (m_layer->getHudNode() && m_layer->getHudNode()->isSpectating()) {
            m_layer->stopSpectating();
        }
    }
    release();
    updateCard();
}

// ---- the home screen's card -------------------------------------------------------

void SnakesClientSession::updateCard() {
    if (!m_layer) return;
    if (!m_card) {
        m_card = OnlineHomeCard::create(GameData::getInstance()->getActiveGuiColor(true));
        if (!m_card) return;
        m_layer->addChild(m_card.get(), kCardZ);
    }
    const eng::Director* director = eng::Director::getInstance();
    const eng::Point2 origin = director->getVisibleOrigin();
    const eng::Size2 visible = director->getVisibleSize();
    m_card->setPosition(origin.x + visible.width / 2.0f, origin.y + visible.height - kCardTopGap);
    const HomeGui* home = m_layer->getHomeGui();
    const GameOverNode* panel = m_layer->getGameOverNode();
    m_card->setVisible(m_layer->getState() == GameLayerBase::kStateHome && home && home->isShown() &&
                       !(panel && panel->isVisible()));
    switch (m_phase) {
        case Phase::Connecting:
            m_card->showConnecting(m_settings.address);
            break;
        case Phase::Joined:
            m_card->showJoined(m_welcome->serverName, static_cast<int>(std::lround(m_figures.pingMs)),
                               m_people, m_welcome->maxPeople);
            break;
        case Phase::Ended:
            m_card->showProblem(m_endLine);
            break;
    }
}

eng::Value SnakesClientSession::describe() const {
    eng::ValueMap online;
    online["server"] = m_welcome ? m_welcome->serverName : std::string();
    online["address"] = m_settings.address;
    online["room"] = m_welcome ? static_cast<int>(m_welcome->room) : 0;
    online["player_id"] = static_cast<double>(getPlayerId());
    online["ping_ms"] = m_figures.pingMs;
    online["people"] = m_people;
    online["snapshot_rate"] = m_figures.snapshotsPerSecond;
    online["interpolation_ms"] =
        static_cast<double>(m_settings.world.delaySteps) * 1000.0 / online::kStepRate;
    online["underruns"] = m_world ? static_cast<double>(m_world->stats().underruns) : 0.0;
    online["bytes_in_per_s"] = m_figures.bytesInPerSecond;
    online["bytes_out_per_s"] = m_figures.bytesOutPerSecond;
    online["status"] = m_phase == Phase::Joined       ? "joined"
                       : m_phase == Phase::Connecting ? "connecting"
                                                      : "ended";
    if (!m_endLine.empty()) online["message"] = m_endLine;
    return eng::Value(std::move(online));
}
