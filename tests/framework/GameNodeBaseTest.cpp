#include <gtest/gtest.h>

#include "BareWorld.h"
#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "framework/GameNodeBase.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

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
            this, "didChangeWorldSkin", [this](eng::Ref* sender) { handleWorldSkinChange(sender); });
        return true;
    }
};

class GameNodeBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::NotificationCenter::getInstance()->reset();
        eng::Director::getInstance()->setContentScaleFactor(1.0f);
        env.addResource("snake_skins.json", "{}");
        env.addResource("cell_skins.json", "{}");
        env.addResource("background_skins.json", kWorlds);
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
        GameSaveData::getInstance()->setActiveBackgroundSkin(key, true);
        eng::NotificationCenter::getInstance()->postNotification("didChangeWorldSkin");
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
    EXPECT_EQ(ground->getTexture()->getTexParameters().wrapS, eng::TextureWrap::Repeat);
}

/// A node's box in its parent's space.
eng::Rect boxOf(const eng::Node* node) {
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
    for (std::size_t i = 0; i < 4; ++i) {
        const eng::Node* dim = edge->getChildren().at(i);
        EXPECT_EQ(boxOf(dim), dims[i]) << i;
        EXPECT_EQ(dim->getColor(), (eng::RGB8{0, 0, 0})) << i;
        EXPECT_EQ(dim->getOpacity(), GameNodeBase::kOutsideDim) << i;
    }
    // The lines straddle the border, in the world's GUI colour.
    for (std::size_t i = 4; i < 8; ++i) {
        const eng::Rect line = boxOf(edge->getChildren().at(i));
        EXPECT_TRUE(line.size.width == GameNodeBase::kEdgeLineWidth || line.size.height == GameNodeBase::kEdgeLineWidth);
        EXPECT_EQ(edge->getChildren().at(i)->getColor(), (eng::RGB8{230, 90, 20})) << i;
    }
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg001", true);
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

}  // namespace
