/*
 * Runs the game world common to both modes and passes on what happens in it to the display, sound,
 * saved data and game layer. The ground and its border are laid from the active background skin
 * and again whenever the skin changes, reusing the same nodes so that the drawing order holds.
 * Each frame, `update` calls the mode's own steps in a fixed order and uses one frame counter to
 * space out the costlier work. The collision passes report through `userAte`,
 * `userCollectedDiamond` and `tellEnd`. The game layer and its display may both be absent, so
 * whatever reaches them checks for null first.
 */
#include "framework/GameNodeBase.h"

#include <array>

#include "catalogue/GameData.h"
#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/SharedRandom.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"
#include "framework/GameLayerBase.h"
#include "framework/HudNodeBase.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

namespace {

/// How many world sizes the ground covers on each axis, so that the edges of
/// the world never show empty space however far the camera zooms out.
constexpr float kGroundExtent = 5.0f;

/// Both modes eat and pick up at this volume.
constexpr float kPickUpVolume = 0.3f;

constexpr std::array<eng::RGB8, 12> kPalette{{{249, 255, 7},
                                              {255, 7, 87},
                                              {7, 243, 255},
                                              {255, 200, 7},
                                              {7, 145, 255},
                                              {7, 255, 200},
                                              {255, 7, 243},
                                              {127, 255, 7},
                                              {244, 7, 78},
                                              {113, 7, 255},
                                              {7, 52, 255},
                                              {191, 255, 7}}};

// The object test comes first because JsonCpp does not allow a string key on an array or a plain
// value.
float scaleFrom(const Json::Value& record, const char* key) {
    // A record without a usable scale shows the tile at its own size.
    if (!record.isObject() || !record[key].isNumeric()) return 1.0f;
    return record[key].asFloat();
}

}  // namespace

// The skin observer captures a bare `this`, so it must be gone before the node is, or the next
// skin change would call into a destroyed object.
GameNodeBase::~GameNodeBase() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// The world's width and height must be set before this runs, since the ground and the edge are
// both sized from them. It can be run again at any time: later runs retexture the existing sprite
// instead of adding a second one.
void GameNodeBase::initGrid() {
    const Json::Value record = GameData::getInstance()->getActiveBackgroundSkinData(m_snakeMode);
    m_tileTextureName =
        record.isObject() && record["tile"].isString() ? record["tile"].asString() : std::string();
    m_gridScaleX = scaleFrom(record, "scaleX");
    m_gridScaleY = scaleFrom(record, "scaleY");

    if (!m_backgroundSprite) {
        m_backgroundSprite = eng::Sprite::create(m_tileTextureName);
        // When no sprite can be made from the tile, a sprite without one stands in, so the rest of
        // the function has a valid pointer.
        if (!m_backgroundSprite) m_backgroundSprite = eng::Sprite::create();
    } else {
        m_backgroundSprite->setTexture(m_tileTextureName);
    }

    if (eng::Texture* texture = m_backgroundSprite->getTexture()) {
        eng::TexParams params;
        params.minFilter = eng::TextureFilter::Linear;
        params.magFilter = eng::TextureFilter::Linear;
        // The texture rect below is far larger than one tile, and only repeat wrapping fills it
        // with copies; clamping would smear the tile's edge pixels. The parameters belong to the
        // texture, so they are set again after each change of tile.
        params.wrapS = eng::TextureWrap::Repeat;
        params.wrapT = eng::TextureWrap::Repeat;
        texture->setTexParameters(params);
    }
    m_backgroundSprite->setTextureRect(
        eng::Rect(0.0f, 0.0f, kGroundExtent * m_worldWidth, kGroundExtent * m_worldHeight));
    // Centred on the world: at scale 1, a world 1000 wide gets ground 5000 wide around x = 500,
    // from -2000 to 3000.
    m_backgroundSprite->setPosition(m_worldWidth / 2.0f, m_worldHeight / 2.0f);
    m_backgroundSprite->setScale(m_gridScaleX, m_gridScaleY);
    if (!m_backgroundSprite->getParent()) addChild(m_backgroundSprite.get());
    // Comes after the ground is added, so that on the first run the edge node is the later child
    // and draws over it.
    buildEdge();
}

void GameNodeBase::buildEdge() {
    // Without it a player pressed against the border sees the world stop for
    // no visible reason; drawn over the ground and under everything else.
    // Rebuilt in place on a world change, so it keeps its place in the drawing order.
    if (m_edgeNode) {
        m_edgeNode->removeAllChildren();
    } else {
        m_edgeNode = eng::Node::create();
        addChild(m_edgeNode.get());
    }
    const float w = m_worldWidth;
    const float h = m_worldHeight;
    // The ground reaches (kGroundExtent - 1) / 2 world sizes past each side.
    const float outW = (kGroundExtent - 1.0f) / 2.0f * w;
    const float outH = (kGroundExtent - 1.0f) / 2.0f * h;
    const eng::RGBA8 dim{0, 0, 0, kOutsideDim};
    // The side bands take the corners and the other two span only the world's width, so no area is
    // shaded twice. For a 1000 by 1000 world the left band covers x -2000 to 0 and y -2000 to
    // 3000, the lower one x 0 to 1000 and y -2000 to 0.
    const struct {
        float x, y, width, height;
    } outside[] = {
        {-outW, -outH, outW, h + 2.0f * outH},  // left, full height
        {w, -outH, outW, h + 2.0f * outH},      // right, full height
        {0.0f, -outH, w, outH},                 // below
        {0.0f, h, w, outH},                     // above
    };
    for (const auto& band : outside) {
        eng::LayerColor* shade = eng::LayerColor::create(dim, band.width, band.height);
        shade->setPosition(band.x, band.y);
        m_edgeNode->addChild(shade);
    }
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(m_snakeMode);
    const eng::RGBA8 line{gui.r, gui.g, gui.b, 230};
    const float half = kEdgeLineWidth / 2.0f;
    // Each line straddles the world's border, half inside and half outside. The strokes are
    // slightly transparent, so the horizontal ones stop short of the vertical ones to keep the
    // corners from showing double. With a line width of 4 and a world 100 wide, the left stroke
    // covers x -2 to 2, the horizontal ones 2 to 98 and the right one 98 to 102.
    const struct {
        float x, y, width, height;
    } border[] = {
        {-half, -half, kEdgeLineWidth, h + kEdgeLineWidth},
        {w - half, -half, kEdgeLineWidth, h + kEdgeLineWidth},
        {half, -half, w - kEdgeLineWidth, kEdgeLineWidth},
        {half, h - half, w - kEdgeLineWidth, kEdgeLineWidth},
    };
    for (const auto& side : border) {
        eng::LayerColor* stroke = eng::LayerColor::create(line, side.width, side.height);
        stroke->setPosition(side.x, side.y);
        m_edgeNode->addChild(stroke);
    }
}

void GameNodeBase::handleWorldSkinChange(eng::Ref* /*sender*/) { initGrid(); }

void GameNodeBase::observeWorldSkinChanges() {
    auto* center = eng::NotificationCenter::getInstance();
    // Removing first keeps a single registration when this is called more than once; otherwise one
    // skin change would rebuild the ground several times.
    center->removeObserver(this, NotificationNames::kWorldSkinChanged);
    center->addObserver(this, NotificationNames::kWorldSkinChanged,
                        [this](eng::Ref* sender) { handleWorldSkinChange(sender); });
}

// ---- frame step -------------------------------------------------------------------

void GameNodeBase::update(float dt) {
    beginFrameStep();
    stepUserPlayer(dt);
    updateScale();
    checkFrameCollisions();
    updatePosition();

    // The leaderboard is refreshed straight after the pass, so it reflects the players that pass
    // has just ended or fed.
    if (m_frameCounter % kCollisionPeriod == 0) {
        checkCollisions();
        if (HudNodeBase* hud = getHud()) hud->updateLeaderboard();
    }

    stepComputerPlayers(dt);
    stepPellets(dt);

    // The countdown restarts even when no enemy may be added, so a refused spawn waits a whole
    // interval before the next try, and at most one enemy comes per interval.
    if (--m_enemySpawnCountdown <= 0) {
        m_enemySpawnCountdown = kEnemySpawnInterval;
        if (countEnemies() < m_maxEnemies && mayAddEnemies()) spawnEnemy(0);
    }

    if (m_frameCounter % kCullingPeriod == 0) updatePinsVisibility();
    if (m_frameCounter % kRankLabelPeriod == 0 && isPlaying()) {
        if (raisesMaxScoreWithRankLabel()) GlobalLeaderboardManager::getInstance()->updateMaxScore();
        if (HudNodeBase* hud = getHud()) hud->updateGlobalRankLabel();
    }
    if (m_frameCounter % kMaxScorePeriod == 0 && isPlaying())
        GlobalLeaderboardManager::getInstance()->updateMaxScore();

    // Raised only after every periodic check, so all of them see the same count within a frame;
    // `endFrameStep` already sees the next one.
    ++m_frameCounter;
    endFrameStep();
}

void GameNodeBase::reset() {
    // The next `update` takes this to -1 and so tries to spawn at once. The frame counter is left
    // alone, and the periodic work keeps its rhythm across a reset.
    m_enemySpawnCountdown = 0;
    resetUserPlayer();
    removePins();
    removeEnemies();
    if (HudNodeBase* hud = getHud()) hud->resetScore();
}

// ---- taking part ------------------------------------------------------------------

bool GameNodeBase::isPlaying() const {
    return m_gameLayer && m_gameLayer->getState() == GameLayerBase::kStatePlaying;
}

// Computer players count in every state, the user's own player only during a game.
bool GameNodeBase::takesPart(const eng::Node* player) const { return player != userPlayer() || isPlaying(); }

std::unordered_set<std::string> GameNodeBase::namesInUse(const GameNodeBase* world,
                                                         const GameLayerBase* layer) {
    std::unordered_set<std::string> names;
    if (world) world->addPlayerNames(names);
    // The nickname on the home screen counts as taken even while no player in the world carries
    // it.
    if (const HomeGui* home = layer ? layer->getHomeGui() : nullptr) names.insert(home->getNickname());
    return names;
}

eng::RGB8 GameNodeBase::getRandomColor() {
    // A draw of 1 picks index 0 and a draw of 12 picks index 11, the last entry.
    return kPalette[static_cast<std::size_t>(eng::randomInt(1, static_cast<int>(kPalette.size())) - 1)];
}

// ---- what the passes do for the user ----------------------------------------------

void GameNodeBase::playEffect(const char* file, float volume) const {
    if (m_gameLayer && m_gameLayer->isAudioOn()) {
        eng::AudioEngine::getInstance()->playEffect(file, false, GameLayerBase::effectVolume(volume));
    }
}

HudNodeBase* GameNodeBase::getHud() const { return m_gameLayer ? m_gameLayer->getHudNode() : nullptr; }

// The sound plays even without a display, but the points are kept by the display and go nowhere
// without one. The button's colour is updated after the score, so it can reflect the new points.
void GameNodeBase::userAte(const char* sound, long long points, bool offerActionTutorial) {
    playEffect(sound, kPickUpVolume);
    HudNodeBase* hud = getHud();
    if (!hud) return;
    hud->addScore(points);
    hud->updateActionButtonColor();
    if (offerActionTutorial &&
        !eng::UserDefault::getInstance()->getBoolForKey("action_button_enabled", true)) {
        hud->showActionTutorial();
    }
}

void GameNodeBase::userCollectedDiamond() {
    playEffect("point.wav", kPickUpVolume);
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kIncreaseDiamonds);
    GameSaveData* save = GameSaveData::getInstance();
    // The diamond goes into the saved total, saved on every pickup, and separately into the
    // current game's own count.
    save->addDiamonds(1);
    save->save(true);
    addUserDiamondThisGame();
}

void GameNodeBase::tellEnd(const std::string& victim, bool victimIsUser, const std::string* killer,
                           bool killerIsUser, DeathCause::Kind how) const {
    // The cause must reach the layer before the caller ends the game. Without a killer nothing is
    // noted, and the report below leaves the killer's fields at their defaults.
    if (victimIsUser && killer && m_gameLayer) m_gameLayer->noteUserDeath(DeathCause(how, *killer));
    PlayerEnd end;
    end.victim = victim;
    end.victimIsUser = victimIsUser;
    if (killer) {
        end.killer = *killer;
        end.killerIsUser = killerIsUser;
    }
    reportPlayerEnded(end);
}
