/*
 * Gives each test a small, repeatable game environment on the headless engine. SetUp clears the
 * shared singletons, supplies catalogues and pictures, resets the save data and then starts the
 * scene, in that order, because later steps use what earlier ones provide. Tests put a FakeLayer
 * or a SnakeOwner under the screens and move time forward with step. Host messages collect in one
 * list and observed notifications in another. A derived fixture calls the base SetUp first and the
 * base TearDown last.
 */
#pragma once

// The screens on a running scene of the game's design size (284.4 x 505.6),
// with a small catalogue, plain one-colour pictures of known sizes, a record
// of every message sent to the host, and two kinds of owner: a stand-in game
// layer of no mode in particular (the home screen then takes it for the cells
// mode) and the snake mode's layer with its world but without its screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/GameData.h"
#include "engine/bridge/MessageBridge.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyboardFocus.h"
#include "engine/input/TouchPhase.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessLoop.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/GameLayerBase.h"
#include "framework/HudNodeBase.h"
#include "frontend/SettingsNode.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/LocalPlayerNode.h"

namespace frontend_test {

inline constexpr float kDesignWidth = 284.4f;
inline constexpr float kDesignHeight = 505.6f;
// Texture pixels for each design unit: a picture of 48 x 48 units is made 120 x 120 pixels.
inline constexpr float kContentScale = 2.5f;

/// "skin001" offers colours, "skin002" none. "bg001" and "bg002" differ in GUI colour.
inline constexpr const char* kSnakeSkins = R"({
  "skin001": {"icon": "icon_skin001.png", "colors": [{"name": "Red", "color": [200, 10, 10]}],
              "head": {"image": "head.png"}, "eyes": {"image": "eyes.png"}, "pattern": [{"image": "body.png"}]},
  "skin002": {"icon": "icon_skin002.png",
              "head": {"image": "head.png"}, "eyes": {"image": "eyes.png"}, "pattern": [{"image": "body.png"}]}
})";
// Offers Blue where the snake catalogue offers Red, so the colour name tells which catalogue a
// screen has read.
inline constexpr const char* kCellSkins = R"({
  "skin001_cell": {"icon": "icon_skin001_cell.png", "colors": [{"name": "Blue", "color": [10, 10, 200]}]}
})";
inline constexpr const char* kWorlds = R"({
  "bg001": {"icon": "icon_bg001.png", "tile": "", "scaleX": 1, "scaleY": 1, "gui_color": [40, 150, 220]},
  "bg002": {"icon": "icon_bg002.png", "tile": "", "scaleX": 1, "scaleY": 1, "gui_color": [230, 90, 20]}
})";
// These two repeat the gui_color values of "bg001" and "bg002" above. Change them together, or the
// tint checks compare with the wrong colour.
inline constexpr eng::RGB8 kGuiColor1{40, 150, 220};
inline constexpr eng::RGB8 kGuiColor2{230, 90, 20};

/// A one-colour picture of `width` x `height` design units.
inline std::vector<std::uint8_t> pixels(int width, int height) {
    // Four bytes for each pixel, all 255, which is opaque white. The size is taken as a pixel
    // count, so callers that think in design units multiply by the content scale first; 120 x 120
    // gives 57,600 bytes.
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width * height) * 4, 255);
}

// Puts a picture straight into the frame cache, with no file behind it. A size of 66 units makes a
// texture of 165 pixels.
inline void addFrame(const std::string& name, float width, float height) {
    const int w = static_cast<int>(width * kContentScale);
    const int h = static_cast<int>(height * kContentScale);
    eng::Texture* texture = eng::Texture::createWithPixels(w, h, pixels(w, h));
    // The rectangle is in design units although the texture was sized in pixels, so it spans the
    // whole picture.
    eng::SpriteFrame* frame =
        eng::SpriteFrame::createWithTexture(texture, eng::Rect(0.0f, 0.0f, width, height));
    eng::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

/// A stand-in game layer that records what the home screen and the panels ask of it.
class FakeLayer : public GameLayerBase {
public:
    static FakeLayer* create() { return eng::createAutoreleased<FakeLayer>(); }

    [[nodiscard]] bool isSnakeMode() const override { return false; }
    [[nodiscard]] int getDiamondsThisGame() const override { return diamondsThisGame; }
    void setStaticMode(bool /*isStatic*/) override {}
    // Counts the call and then lets the base do its real work, so a test can check the count as
    // well as the effects. The same holds for spectate.
    void play() override {
        ++plays;
        GameLayerBase::play();
    }
    void spectate() override {
        ++spectates;
        GameLayerBase::spectate();
    }
    // Enters the playing state and builds no world. Tests read the state to see that a game was
    // started.
    void startGame() override { setState(kStatePlaying); }

    // This and the next two open inherited members to the tests; nothing else in FakeLayer touches
    // them.
    void setHud(HudNodeBase* hud) { m_hudNode = hud; }
    void makeGameOverNode() { createGameOverNode(); }
    void setSettings(SettingsNode* settings) { m_settings = settings; }

    int plays = 0;
    int spectates = 0;
    // Reported unchanged by getDiamondsThisGame, so a test sets it to pretend that diamonds were
    // earned.
    int diamondsThisGame = 0;
};

/// A display that counts the calls the settings panel makes.
class FakeHud : public HudNodeBase {
public:
    static FakeHud* create() { return eng::createAutoreleased<FakeHud>(); }
    // The tutorial label must exist before the show and hide methods run, since both use it
    // without a null check.
    bool init() {
        m_actionTutorialLabel = eng::Label::create();
        addChild(m_actionTutorialLabel.get());
        return true;
    }
    void moveActionButton(bool) override {}
    void showActionTutorial() override { m_actionTutorialLabel->setVisible(true); }
    void hideActionTutorial() override {
        // Counts calls, not changes: hiding an already hidden label adds one too.
        ++tutorialHides;
        m_actionTutorialLabel->setVisible(false);
    }
    void updateActionButtonVisibility() override { ++visibilityUpdates; }
    void updateActionButtonColor() override {}
    void resetScore() override {}
    void updateLeaderboard() override {}
    void buttonActionHandler(eng::Ref*, eng::ui::TouchEventType) override {}

    int tutorialHides = 0;
    int visibilityUpdates = 0;
};

/// The snake mode's layer with its world but none of its screens (its own
/// creation builds those); the screens under test are made on top of it.
struct SnakeOwner {
    // Declared before the world, so it is destroyed after it; the world is created with pointers
    // to this layer.
    eng::RefPtr<GameLayer> layer;
    eng::RefPtr<GameNode> world;

    SnakeOwner() {
        auto* bare = new GameLayer();
        layer = bare;
        // The new object starts with one reference and the RefPtr adds its own. Giving up the
        // first leaves the RefPtr as sole owner.
        bare->release();
        world = GameNode::createWithNodeGameLayer(layer.get(), layer.get());
    }
    ~SnakeOwner() {
        // Runs while the world and its layer both still exist, since members are destroyed after
        // this body. The check covers a world that could not be created.
        if (world) world->reset();
    }
    // A copy would share the same world, which would then be reset twice.
    SnakeOwner(const SnakeOwner&) = delete;
    SnakeOwner& operator=(const SnakeOwner&) = delete;

    // Goes through the local player, so the world must have been created.
    void setEarned(int diamonds) const { world->getLocalPlayer()->setDiamondsThisGame(diamonds); }
};

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director* director = eng::Director::getInstance();
        // The singletons outlive a single test, so whatever the previous one left behind is
        // cleared before anything is built.
        director->reset();
        // The frame has the shape of the design size: 540 / 284.4 and 960 / 505.6 are both about
        // 1.9, so neither axis is stretched more than the other.
        director->setFrameSize({540.0f, 960.0f});
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
        director->setContentScaleFactor(kContentScale);
        eng::NotificationCenter::getInstance()->reset();
        eng::MessageBridge::getInstance().reset();
        // The sink captures this fixture, so it must not be called once the fixture is gone.
        eng::MessageBridge::getInstance().setHostSink(
            [this](const std::string& envelope) { m_sent.push_back(envelope); });
        // A fixed seed makes random choices the same in every run.
        eng::seedRandomSources(3);

        m_env.addResource("snake_skins.json", kSnakeSkins);
        m_env.addResource("cell_skins.json", kCellSkins);
        m_env.addResource("background_skins.json", kWorlds);
        m_env.addResource("name_list.json", R"(["Alpha", "Beta"])");
        // Has to follow the four addResource calls, which supply the text it loads.
        GameData::getInstance()->reloadCatalogues();
        // Pictures as files, in design units.
        const struct {
            const char* name;
            int width;
            int height;
        } images[] = {{"home_bg.png", 240, 240},
                      {"home_button_play.png", 96, 96},
                      {"button_diamond_base.png", 110, 36},
                      {"options.png", 28, 28},
                      {"eye.png", 28, 28},
                      {"home_top_bar.png", 270, 54},
                      {"home_bottom_bar.png", 276, 74},
                      {"home_top_bar_cells.png", 40, 40},
                      {"home_top_bar_snakes.png", 40, 40},
                      {"button_circle.png", 48, 48},
                      {"switch_mask.png", 110, 32},
                      {"switch_on.png", 110, 32},
                      {"switch_off.png", 110, 32},
                      {"switch_button_bg.png", 32, 32},
                      {"nick.png", 170, 30},
                      {"panel_base.png", 230, 300},
                      {"button_play_base.png", 134, 44},
                      {"button_play_stroke.png", 134, 44},
                      {"button_home_focus.png", 70, 54},
                      {"button_play_focus.png", 144, 54},
                      {"button_video_focus.png", 120, 54},
                      {"button_home_base.png", 60, 44},
                      {"button_video_base.png", 110, 44},
                      {"icon_diamond.png", 40, 36},
                      {"button_diamond_stroke.png", 110, 36},
                      {"switch_bg.png", 116, 38},
                      {"switch_button_stroke.png", 32, 32},
                      {"button_home_stroke.png", 60, 44},
                      {"button_video_stroke.png", 110, 44}};
        for (const auto& image : images) {
            const int w = static_cast<int>(static_cast<float>(image.width) * kContentScale);
            const int h = static_cast<int>(static_cast<float>(image.height) * kContentScale);
            // A failed write ends SetUp here, and the test body is then skipped instead of failing
            // later on a missing picture.
            ASSERT_TRUE(eng::writePng(m_env.resources() + image.name, w, h, pixels(w, h).data()));
        }
        // Single pixels, stretched by the veil and the store stencil.
        for (const char* pixel : {"pixel.png", "1px.png"}) {
            // One real pixel each, so the content scale is not applied.
            ASSERT_TRUE(eng::writePng(m_env.resources() + pixel, 1, 1, pixels(1, 1).data()));
        }
        for (const char* icon : {"icon_skin001.png", "icon_skin002.png", "icon_bg001.png", "icon_bg002.png",
                                 "shop_color.png", "shop_color_random.png"}) {
            addFrame(icon, 48.0f, 48.0f);
        }
        addFrame("icon_skin001_cell.png", 66.0f, 66.0f);
        addFrame("options_canvas.png", 200.0f, 206.0f);
        addFrame("options_pin.png", 22.0f, 22.0f);
        addFrame("pin.png", 14.0f, 14.0f);
        for (const char* part : {"head.png", "eyes.png", "body.png", "pin_rib.png"})
            addFrame(part, 40.0f, 40.0f);

        // Clears balances, skins and best scores before the scene runs, so no test depends on the
        // one before it.
        GameSaveData::getInstance()->resetData();
        m_scene = eng::Scene::create();
        director->runWithScene(m_scene.get());
        step();
    }

    void TearDown() override {
        // Comes first so that no save is still being written when the environment is destroyed.
        GameSaveData::getInstance()->waitForPendingSaves();
        eng::Director::getInstance()->reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::MessageBridge::getInstance().reset();
        // Drained last, after the resets above have let go of their own references.
        eng::AutoreleasePool::instance().drain();
    }

    [[nodiscard]] eng::Scene* scene() const { return m_scene.get(); }
    // The timing tests count 60 frames as one second.
    static void step(unsigned frames = 1) { eng::HeadlessLoop::run(frames); }

    static void touch(eng::TouchPhase phase, eng::Point2 at) {
        eng::Director::getInstance()->getEventDispatcher().dispatchTouch(phase, 0, at);
    }
    // Both phases go out with no frame in between and with the same touch id, so they form one
    // press.
    static void tap(eng::Point2 at) {
        touch(eng::TouchPhase::Began, at);
        touch(eng::TouchPhase::Ended, at);
    }

    /// How many messages named `method` went to the host since the last `clearSent`.
    [[nodiscard]] int sentCount(const std::string& method) const {
        // Matches the raw text, so it relies on the envelope having no space after the colon. The
        // quotes round the name keep a method from matching a longer name that contains it.
        const std::string needle = "\"calling_method_name\":\"" + method + "\"";
        return static_cast<int>(std::count_if(m_sent.begin(), m_sent.end(), [&](const std::string& envelope) {
            return envelope.find(needle) != std::string::npos;
        }));
    }
    void clearSent() { m_sent.clear(); }

    /// A posted notification seen by a test observer.
    void observe(const std::string& name) {
        // The callback keeps its own copy of the name, because the argument may be gone by the
        // time something is posted. Names are recorded in the order they arrive, whichever
        // observer saw them.
        eng::NotificationCenter::getInstance()->addObserver(
            this, name, [this, name](eng::Ref*) { m_posted.push_back(name); });
    }
    [[nodiscard]] const std::vector<std::string>& posted() const { return m_posted; }

    [[nodiscard]] test_support::ServicesEnvironment& env() { return m_env; }

private:
    // Declared first so that it is destroyed last, after the scene has been released.
    test_support::ServicesEnvironment m_env;
    eng::RefPtr<eng::Scene> m_scene;
    std::vector<std::string> m_sent;
    std::vector<std::string> m_posted;
};

}  // namespace frontend_test
