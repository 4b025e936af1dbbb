/*
 * Checks the world base that the game modes share, through two test subclasses: TestWorld lays
 * real ground and edge from a small skin catalogue, while StepLog replaces the passes of a frame
 * with log entries. The fixture writes catalogue and tiles before the catalogue singleton reads
 * them. A skin change goes from the saved active skin through a notification to the world's
 * handler. The frame tests read order and periods from the log, and the logged spawns feed back
 * into the base's cap through the overridden count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BareWorld.h"
#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/SharedRandom.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "framework/GameNodeBase.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"
#include "snakes/GameLayer.h"

namespace {

// A world shows bg001 once the save data is reset, which the first test relies on. The first two
// records differ in tile, scales and colour, so a value left from the previous skin would show;
// bg003 has none of these fields and reaches the fallbacks.
constexpr const char* kWorlds = R"({
  "bg001": {"tile": "tile_a.png", "scaleX": 2, "scaleY": 3, "gui_color": [40, 150, 220]},
  "bg002": {"tile": "tile_b.png", "scaleX": 0.5, "scaleY": 0.25, "gui_color": [230, 90, 20]},
  "bg003": {"name": "no tile, no scale"}
})";

/// A world base of 100 x 200 units that follows the snake mode's world skin.
class TestWorld : public BareWorld {
public:
    bool init() {
        m_worldWidth = 100.0f;
        m_worldHeight = 200.0f;
        initGrid();
        eng::NotificationCenter::getInstance()->addObserver(
            this, NotificationNames::kWorldSkinChanged,
            [this](eng::Ref* sender) { handleWorldSkinChange(sender); });
        return true;
    }
};

class GameNodeBaseTest : public ::testing::Test {
protected:
    // The order matters: files first, then the save data, then the reload, which has to find this
    // test's catalogues in place. The notification centre and the scale factor are shared by the
    // whole process, so they get known values before a world is built.
    void SetUp() override {
        eng::NotificationCenter::getInstance()->reset();
        eng::Director::getInstance()->setContentScaleFactor(1.0f);
        env.addResource("snake_skins.json", "{}");
        env.addResource("cell_skins.json", "{}");
        env.addResource("background_skins.json", kWorlds);
        // These 256 bytes serve both tiles: 8 x 8 x 4 uses them all, 4 x 4 x 4 just the first 64.
        // The differing widths tell a test which tile was loaded.
        const std::vector<std::uint8_t> pixels(8 * 8 * 4, 200);
        ASSERT_TRUE(eng::writePng(env.resources() + "tile_a.png", 8, 8, pixels.data()));
        ASSERT_TRUE(eng::writePng(env.resources() + "tile_b.png", 4, 4, pixels.data()));
        GameSaveData::getInstance()->resetData();
        // The singleton may hold the catalogues an earlier test read.
        GameData::getInstance()->reloadCatalogues();
    }
    void TearDown() override {
        GameSaveData::getInstance()->waitForPendingSaves();
        eng::NotificationCenter::getInstance()->reset();
    }

    test_support::ServicesEnvironment env;
};

TEST_F(GameNodeBaseTest, GroundTilesFiveWorldsAroundTheCentre) {
    eng::RefPtr<TestWorld> world(eng::createAutoreleased<TestWorld>());
    ASSERT_TRUE(world);
    eng::Sprite* ground = world->getBackgroundSprite();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getParent(), world.get());
    EXPECT_EQ(world->getTileTextureName(), "tile_a.png");
    // Five times the world on each side, 5 x 100 and 5 x 200, around its middle at (50, 100). The
    // rect is far larger than the 8 x 8 tile, which must repeat 62.5 times across, hence the wrap
    // checks below.
    EXPECT_EQ(ground->getTextureRect(), eng::Rect(0.0f, 0.0f, 500.0f, 1000.0f));
    EXPECT_EQ(ground->getPosition(), (eng::Point2{50.0f, 100.0f}));
    EXPECT_EQ(ground->getScaleX(), 2.0f);
    EXPECT_EQ(ground->getScaleY(), 3.0f);
    ASSERT_NE(ground->getTexture(), nullptr);
    const eng::TexParams& params = ground->getTexture()->getTexParameters();
    EXPECT_EQ(params.wrapS, eng::TextureWrap::Repeat);
    EXPECT_EQ(params.wrapT, eng::TextureWrap::Repeat);
    EXPECT_EQ(params.minFilter, eng::TextureFilter::Linear);
    EXPECT_EQ(params.magFilter, eng::TextureFilter::Linear);
}

TEST_F(GameNodeBaseTest, SkinChangeReusesTheGround) {
    eng::RefPtr<TestWorld> world(eng::createAutoreleased<TestWorld>());
    eng::Sprite* ground = world->getBackgroundSprite();
    eng::Node* edge = world->getEdgeNode();
    for (const char* key : {"bg002", "bg001", "bg002"}) {
        // The notification carries no key, so the handler has to find the new skin in the save
        // data; posting first would apply the old one.
        GameSaveData::getInstance()->setActiveBackgroundSkin(key, true);
        eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
        EXPECT_EQ(world->getBackgroundSprite(), ground) << key;
        // The edge keeps its place over the ground, under whatever the world adds later.
        EXPECT_EQ(world->getEdgeNode(), edge) << key;
        EXPECT_EQ(world->getChildrenCount(), 2u) << key;
        EXPECT_EQ(world->getChildren().at(0), ground) << key;
    }
    EXPECT_EQ(world->getTileTextureName(), "tile_b.png");
    EXPECT_EQ(ground->getScaleX(), 0.5f);
    EXPECT_EQ(ground->getScaleY(), 0.25f);
    EXPECT_EQ(ground->getTextureRect(), eng::Rect(0.0f, 0.0f, 500.0f, 1000.0f));
    ASSERT_NE(ground->getTexture(), nullptr);
    EXPECT_EQ(ground->getTexture()->getPixelsWide(), 4);
    // The wrap mode belongs to the texture and not to the sprite, so the newly shown tile needs
    // its own setting.
    EXPECT_EQ(ground->getTexture()->getTexParameters().wrapS, eng::TextureWrap::Repeat);
}

/// A node's box in its parent's space.
eng::Rect boxOf(const eng::Node* node) {
    // Takes the position as the lower left corner and ignores anchor and scale, so it suits only
    // unscaled nodes anchored at that corner.
    return eng::Rect(node->getPositionX(), node->getPositionY(), node->getContentSize().width,
                     node->getContentSize().height);
}

TEST_F(GameNodeBaseTest, EdgeDimsTheGroundOutsideAndLinesTheBorderInTheGuiColour) {
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", true);
    eng::RefPtr<TestWorld> world(eng::createAutoreleased<TestWorld>());
    eng::Node* edge = world->getEdgeNode();
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->getChildrenCount(), 8u);
    // The four dims tile the ground outside the 100 x 200 world, from -2 to +3 world sizes.
    const eng::Rect dims[] = {{-200.0f, -400.0f, 200.0f, 1000.0f},
                              {100.0f, -400.0f, 200.0f, 1000.0f},
                              {0.0f, -400.0f, 100.0f, 400.0f},
                              {0.0f, 200.0f, 100.0f, 400.0f}};
    // The side dims take the full height of 1000 and the other two just the world's width, so no
    // strip is dimmed twice. The areas agree: 2 x 200 x 1000 + 2 x 100 x 400 = 480000, the
    // ground's 500000 less the world's 20000.
    for (std::size_t i = 0; i < 4; ++i) {
        const eng::Node* dim = edge->getChildren().at(i);
        EXPECT_EQ(boxOf(dim), dims[i]) << i;
        EXPECT_EQ(dim->getColor(), (eng::RGB8{0, 0, 0})) << i;
        EXPECT_EQ(dim->getOpacity(), GameNodeBase::kOutsideDim) << i;
    }
    // The lines straddle the border, in the world's GUI colour.
    for (std::size_t i = 4; i < 8; ++i) {
        const eng::Rect line = boxOf(edge->getChildren().at(i));
        EXPECT_TRUE(line.size.width == GameNodeBase::kEdgeLineWidth ||
                    line.size.height == GameNodeBase::kEdgeLineWidth);
        EXPECT_EQ(edge->getChildren().at(i)->getColor(), (eng::RGB8{230, 90, 20})) << i;
    }
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg001", true);
    // edge was fetched before the change, so the same edge node must carry the new colour. The
    // handler also has to work with a null sender.
    world->handleWorldSkinChange(nullptr);
    EXPECT_EQ(edge->getChildren().at(4)->getColor(), (eng::RGB8{40, 150, 220}));
}

TEST_F(GameNodeBaseTest, RecordWithoutTileOrScaleShowsNothingAtItsOwnSize) {
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg003", true);
    eng::RefPtr<TestWorld> world(eng::createAutoreleased<TestWorld>());
    ASSERT_NE(world->getBackgroundSprite(), nullptr);
    EXPECT_EQ(world->getTileTextureName(), "");
    EXPECT_EQ(world->getBackgroundSprite()->getScaleX(), 1.0f);
    EXPECT_EQ(world->getBackgroundSprite()->getScaleY(), 1.0f);
}

/// A world that writes down each step of its frame and stands in for a
/// population of `enemies`.
class StepLog : public BareWorld {
public:
    static StepLog* create(GameLayerBase* layer) { return eng::createAutoreleased<StepLog>(layer); }
    bool init(GameLayerBase* layer) {
        m_gameLayer = layer;
        m_maxEnemies = 2;
        return true;
    }

    void updateScale() override { steps.emplace_back("zoom"); }
    void updatePosition() override { steps.emplace_back("pan"); }
    void checkCollisions() override { steps.emplace_back("collisions"); }
    void updatePinsVisibility() override { steps.emplace_back("culling"); }
    // The count raised here comes back to the base through countEnemies, so the cap takes hold
    // without real players.
    void spawnEnemy(int extraMass) override {
        steps.push_back("spawn " + std::to_string(extraMass));
        ++enemies;
    }

    std::vector<std::string> steps;
    int enemies = 0;
    bool addingAllowed = true;

protected:
    void beginFrameStep() override { steps.emplace_back("begin"); }
    void stepUserPlayer(float /*dt*/) override { steps.emplace_back("user"); }
    void checkFrameCollisions() override { steps.emplace_back("every frame"); }
    void stepComputerPlayers(float /*dt*/) override { steps.emplace_back("enemies"); }
    void stepPellets(float /*dt*/) override { steps.emplace_back("pellets"); }
    [[nodiscard]] int countEnemies() const override { return enemies; }
    [[nodiscard]] bool mayAddEnemies() const override { return addingAllowed; }
    void endFrameStep() override { steps.push_back("end " + std::to_string(getFrameCounter())); }
};

/// The frames among the first `frames` on which `step` ran.
std::vector<int> framesWith(StepLog& world, const std::string& step, int frames) {
    // Frames are numbered from this call, not from the world's start, and each call moves the
    // world on. The log is cleared before each update, so afterwards it holds the last frame
    // alone.
    std::vector<int> found;
    for (int frame = 0; frame < frames; ++frame) {
        world.steps.clear();
        world.update(1.0f / 60.0f);
        if (std::find(world.steps.begin(), world.steps.end(), step) != world.steps.end())
            found.push_back(frame);
    }
    return found;
}

class GameNodeBaseFrameTest : public GameNodeBaseTest {
protected:
    eng::RefPtr<GameLayer> layer = bareLayer();
    eng::RefPtr<StepLog> world{StepLog::create(layer.get())};

private:
    static eng::RefPtr<GameLayer> bareLayer() {
        // The new object starts with one reference and held adds another; the release leaves held
        // as the sole owner. No create or init is called on the layer.
        auto* bare = new GameLayer();
        eng::RefPtr<GameLayer> held(bare);
        bare->release();
        return held;
    }
};

TEST_F(GameNodeBaseFrameTest, AFrameStepsInItsFixedOrder) {
    world->update(1.0f / 60.0f);
    // The very first frame fires every period, and the countdown starts at 0.
    EXPECT_EQ(world->steps,
              (std::vector<std::string>{"begin", "user", "zoom", "every frame", "pan", "collisions",
                                        "enemies", "pellets", "spawn 0", "culling", "end 1"}));
    world->steps.clear();
    // The counter is now 1, off the collision period of 3 and the culling period of 60, and the
    // countdown was just set to 90, so those passes drop out while the rest keep their order.
    world->update(1.0f / 60.0f);
    EXPECT_EQ(world->steps, (std::vector<std::string>{"begin", "user", "zoom", "every frame", "pan",
                                                      "enemies", "pellets", "end 2"}));
}

TEST_F(GameNodeBaseFrameTest, PassesRunOnTheirPeriodsFromTheFirstFrame) {
    EXPECT_EQ(framesWith(*world, "collisions", 10), (std::vector<int>{0, 3, 6, 9}));
    EXPECT_EQ(world->getFrameCounter(), 10);
    world->steps.clear();
    // Ten frames have run, so index 50 is world frame 60. A run of 111 is the shortest that still
    // reaches frame 10 + 110 = 120.
    const std::vector<int> culled = framesWith(*world, "culling", 111);
    EXPECT_EQ(culled, (std::vector<int>{50, 110}));  // frames 60 and 120 of the world
}

TEST_F(GameNodeBaseFrameTest, TheCountdownAddsAComputerPlayerEvery90FramesUnderTheCap) {
    // Attempts fall on frames 0, 90, 180, 270 and 360; the first two fill the cap of 2, so the
    // others log no spawn.
    EXPECT_EQ(framesWith(*world, "spawn 0", 400), (std::vector<int>{0, 90}));
    EXPECT_EQ(world->enemies, 2);
    // At the cap each attempt still restarts the countdown: the last at frame 360.
    EXPECT_EQ(world->getEnemySpawnCountdown(), 90 - (399 - 360));
    world->enemies = 0;
    world->addingAllowed = false;
    EXPECT_TRUE(framesWith(*world, "spawn 0", 200).empty());
    world->addingAllowed = true;
    // Under the old cap of 2 a third spawn would be refused and go unseen. Exactly two in 200
    // frames shows that the barred countdown did not wait at 0, as it would then fire at 0, 90 and
    // 180.
    world->setMaxEnemies(5);
    EXPECT_EQ(framesWith(*world, "spawn 0", 200).size(), 2u);
}

TEST_F(GameNodeBaseFrameTest, TheUserTakesPartOnlyWhileAGameIsPlayed) {
    eng::RefPtr<eng::Node> enemy(eng::Node::create());
    for (const int state :
         {GameLayerBase::kStateHome, GameLayerBase::kStatePlaying, GameLayerBase::kStateHome}) {
        layer->setState(state);
        EXPECT_EQ(world->isPlaying(), state == GameLayerBase::kStatePlaying) << state;
        EXPECT_TRUE(world->takesPart(enemy.get())) << state;
        // The bare world's user is null: nobody's player is the user's here.
        EXPECT_EQ(world->takesPart(nullptr), state == GameLayerBase::kStatePlaying) << state;
    }
}

TEST(GameNodeBasePaletteTest, RandomColourFollowsThePaletteByDraw) {
    const eng::RGB8 palette[] = {{249, 255, 7}, {255, 7, 87},  {7, 243, 255}, {255, 200, 7},
                                 {7, 145, 255}, {7, 255, 200}, {255, 7, 243}, {127, 255, 7},
                                 {244, 7, 78},  {113, 7, 255}, {7, 52, 255},  {191, 255, 7}};
    eng::SharedRandom::seed(4);
    std::vector<int> draws;
    for (int i = 0; i < 600; ++i) draws.push_back(eng::randomInt(1, 12));
    // Seeding again replays the same draws, so colours and draws can be matched one for one. This
    // needs getRandomColor to take exactly one draw from 1 to 12 per call; draw 1 gives
    // palette[0].
    eng::SharedRandom::seed(4);
    std::set<std::tuple<int, int, int>> seen;
    for (const int draw : draws) {
        const eng::RGB8 colour = GameNodeBase::getRandomColor();
        EXPECT_EQ(colour, palette[draw - 1]) << draw;
        seen.insert({colour.r, colour.g, colour.b});
    }
    EXPECT_EQ(seen.size(), 12u);
}

}  // namespace
