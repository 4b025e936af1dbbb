/*
 * Drives the home screen's store drawers from button press to close and checks the state after
 * each stage. Most tests build a home screen through a layer, call its press handler directly,
 * then step frames until the slide has ended. The order matters: a press during a slide is
 * ignored, so a test has to step a full slide before it can close a store or pick an item. The
 * save data and the notification centre are shared singletons, so tests set the skins and worlds
 * they depend on before checking anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FrontendTestSupport.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlSwitch.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextField.h"
#include "frontend/ColorStoreTableView.h"
#include "frontend/HomeGui.h"
#include "frontend/SkinsStoreTableView.h"
#include "frontend/WorldStoreTableView.h"
#include "host/NotificationNames.h"
#include "support/FindNode.h"

namespace frontend_test {
namespace {

using eng::ui::TextFieldEventType;
using eng::ui::TouchEventType;
using testsupport::findNode;

// 0.4 s of slide at 60 frames a second, and a frame for the last step.
constexpr unsigned kSlideFrames = 25;

// Shared helpers for reading the drawer's state. They look widgets up by name in the node tree, so
// they need no access to the screen's private members, and positions are compared in screen space
// because buttons and stores change parent or move.
class HomeGuiStoreDrawerTest : public FrontendTest {
protected:
    // Builds a layer, puts it in the running scene and returns the home screen that the layer
    // made. Each call overwrites m_layer, so a test that calls this in a loop has to remove the
    // previous layer first.
    HomeGui* makeHome() {
        m_layer = FakeLayer::create();
        scene()->addChild(m_layer);
        return m_layer->getHomeGui();
    }
    // Calls the press handler directly with the release phase, so no touch is dispatched and the
    // button's own enabled state is not consulted. That lets a test press while the drawer is busy
    // and see the handler's own refusal.
    static void release(HomeGui* home, eng::ui::Button* button) {
        home->shopButtonPressed(button, TouchEventType::Ended);
    }
    // Screen position of the node's anchor point, which can be compared before and after the node
    // gets another parent.
    static eng::Point2 onScreen(const eng::Node* node) { return node->convertToWorldSpaceAR({}); }
    static bool listTouchable(const StoreListBase* store) { return store->getTableView()->isTouchEnabled(); }
    /// The home screen's widgets by the names the state dump shows.
    static eng::ui::Button* buttonNamed(HomeGui* home, const char* name) {
        return findNode<eng::ui::Button>(home, name);
    }
    static eng::Sprite* spriteNamed(HomeGui* home, const char* name) {
        return findNode<eng::Sprite>(home, name);
    }
    static StoreListBase* storeNamed(HomeGui* home, const char* name) {
        return findNode<StoreListBase>(home, name);
    }
    /// Where a store's bottom edge is on screen: at the bottom bar's top when
    /// shown, one store height lower when hidden.
    static float storeBottom(const StoreListBase* store) { return store->convertToWorldSpace({}).y; }
    // Converts the bar's top-left corner to screen space, the line a fully shown store rests on.
    static float barTop(HomeGui* home) {
        const eng::Sprite* bar = spriteNamed(home, "bottomBar");
        return bar->convertToWorldSpace({0.0f, bar->getContentSize().height}).y;
    }

    // Not owned here: the scene keeps the layer alive, and the pointer must not be used after
    // removeFromParent unless makeHome has set it again.
    FakeLayer* m_layer = nullptr;
};

// Runs one full open and close cycle for each store, on a new home screen each time. The state is
// checked at four moments: just after the press, after the slide in, just after the closing press
// and after the slide out.
TEST_F(HomeGuiStoreDrawerTest, EachButtonSlidesItsStoreUpOverTheVeilAndStaysTheWayOut) {
    const struct {
        const char* name;
        const char* button;
        const char* store;
    } cases[] = {
        {"worlds", "worldsStoreButton", "worldsStore"},
        {"colors", "colorsStoreButton", "colorsStore"},
        {"skins", "skinsStoreButton", "skinsStore"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HomeGui* home = makeHome();
        eng::ui::Button* button = buttonNamed(home, c.button);
        StoreListBase* store = storeNamed(home, c.store);
        // Taken before the press, since opening moves the button to another parent and the checks
        // below need its original place.
        const eng::Point2 before = onScreen(button);

        home->shopButtonPressed(button, TouchEventType::Began);  // acts on release only
        EXPECT_FALSE(home->isShopOpen());
        release(home, button);
        EXPECT_TRUE(home->isShopOpen());
        EXPECT_TRUE(home->isBusy());
        EXPECT_EQ(home->getOpenStoreName(), c.name);
        EXPECT_EQ(home->getOpenStore(), store);
        // Only the chosen store is visible, but even its list refuses touches until the slide is
        // over; the touchable check comes after the frames are stepped.
        for (const char* name : {"worldsStore", "colorsStore", "skinsStore"}) {
            const StoreListBase* other = storeNamed(home, name);
            EXPECT_EQ(other->isVisible(), other == store);
            EXPECT_FALSE(listTouchable(other));
        }
        // Lifted above the veil at the same place on screen, the only control still on.
        EXPECT_EQ(button->getParent(), home);
        // High enough to draw over the veil, so the button that opened the store can also close
        // it.
        EXPECT_EQ(button->getLocalZOrder(), 200);
        EXPECT_NEAR(onScreen(button).x, before.x, 1e-3);
        EXPECT_NEAR(onScreen(button).y, before.y, 1e-3);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(buttonNamed(home, "playButton")->isEnabled());
        EXPECT_FALSE(home->getModeSwitch()->isVisible());
        EXPECT_FALSE(home->getNicknameField()->isTouchEnabled());

        // Pressing while it slides changes nothing.
        release(home, button);
        // 25 frames at 60 a second is about 0.417 s, just past the 0.4 s slide. Had the extra
        // press above started a close, the store would not be open here.
        step(kSlideFrames);
        EXPECT_FALSE(home->isBusy());
        EXPECT_TRUE(home->isShopOpen());
        EXPECT_NEAR(storeBottom(store), barTop(home), 1e-3);
        // The veil's full strength, reached by the end of the slide in. It is below 255, so the
        // home screen still shows through faintly.
        EXPECT_EQ(spriteNamed(home, "whiteLayer")->getOpacity(), 228);
        EXPECT_TRUE(listTouchable(store));

        // The lifted button closes it again: back on the bar at once, the store
        // down in 0.4 s while the veil takes a whole second.
        release(home, button);
        EXPECT_TRUE(home->isBusy());
        EXPECT_EQ(button->getParent(), spriteNamed(home, "bottomBar"));
        EXPECT_NEAR(onScreen(button).x, before.x, 1e-3);
        EXPECT_NEAR(onScreen(button).y, before.y, 1e-3);
        // After 25 frames the store has finished its 0.4 s slide while the veil is less than
        // halfway through its second. That is why the veil must still be visible below although
        // the controls are already back.
        step(kSlideFrames);
        EXPECT_FALSE(home->isShopOpen());
        EXPECT_FALSE(home->isBusy());
        EXPECT_FALSE(store->isVisible());
        EXPECT_NEAR(storeBottom(store), barTop(home) - store->getContentSize().height, 1e-3);
        EXPECT_TRUE(spriteNamed(home, "whiteLayer")->isVisible());
        EXPECT_GT(spriteNamed(home, "whiteLayer")->getOpacity(), 0);
        EXPECT_TRUE(buttonNamed(home, "playButton")->isEnabled());
        EXPECT_TRUE(home->getModeSwitch()->isVisible());
        EXPECT_TRUE(home->getNicknameField()->isTouchEnabled());
        // 25 + 40 = 65 frames, about 1.08 s since the closing press, so the one-second fade has
        // ended.
        step(40);
        EXPECT_FALSE(spriteNamed(home, "whiteLayer")->isVisible());
        // Takes this case's screen out of the scene so that the next case starts with a single
        // home screen.
        m_layer->removeFromParent();
    }
}

// The return value tells whether the key was used up, not whether the store closed. During the
// slide in it is true although nothing closes, which keeps the key from reaching the host as well.
TEST_F(HomeGuiStoreDrawerTest, TheBackKeyIsAnOpenStoresAndClosesItOnceItHasSlidIn) {
    HomeGui* home = makeHome();
    EXPECT_FALSE(home->closeShopFromKey());  // nothing open: the key goes on to the host
    release(home, home->getSkinsButton());
    // Still sliding in: the key is the store's, but the store stays.
    EXPECT_TRUE(home->closeShopFromKey());
    EXPECT_TRUE(home->isShopOpen());
    step(kSlideFrames);
    EXPECT_TRUE(home->closeShopFromKey());
    // The second key press did start the slide out, unlike the one made during the slide in.
    EXPECT_TRUE(home->isBusy());
    step(kSlideFrames);
    EXPECT_FALSE(home->isShopOpen());
    EXPECT_EQ(home->getSkinsButton()->getParent(), spriteNamed(home, "bottomBar"));
    m_layer->removeFromParent();
}

// Checks the layout of all three stores without opening them, since the card, title, list and
// close mark are in place as soon as the home screen is built.
TEST_F(HomeGuiStoreDrawerTest, EachStoreSitsOnACardUnderItsTitleWithACloseMark) {
    HomeGui* home = makeHome();
    for (const char* name : {"worldsStore", "colorsStore", "skinsStore"}) {
        SCOPED_TRACE(name);
        StoreListBase* store = storeNamed(home, name);
        ASSERT_TRUE(store->isFramed());
        const eng::Rect card = store->getCardRect();
        const eng::Size2 area = store->getContentSize();
        EXPECT_LE(card.size.width, StoreListBase::kCardWidestScreen);
        EXPECT_GE(card.origin.y, 0.0f);
        EXPECT_LE(card.origin.y + card.size.height, area.height);
        // The list is whole rows inside the card, under the title band.
        const eng::Size2 list = store->getTableView()->getViewSize();
        const float rows = list.height / StoreListBase::kRowHeight;
        // A whole quotient means no row is cut off at the list's edge: a height of 3 rows gives
        // 3.0, while 3.5 rows would round to 4 and fail.
        EXPECT_FLOAT_EQ(rows, std::round(rows));
        EXPECT_EQ(list.width, card.size.width);
        EXPECT_GT(findNode<eng::Label>(store, "storeTitle")->getPositionY(),
                  store->getTableView()->getPositionY() + list.height);
        EXPECT_EQ(findNode<eng::Label>(store, "storeTitle")->getString(), store->getTitle());
        ASSERT_NE(findNode<eng::ui::Button>(store, "storeCloseButton"), nullptr);
        // Only the mark's anchor position has to lie on the card, so its picture may reach over
        // the edge.
        EXPECT_TRUE(card.containsPoint(findNode<eng::ui::Button>(store, "storeCloseButton")->getPosition()));
    }
    m_layer->removeFromParent();
}

// The states that must each keep a store from opening.
enum class Flag { Spectate, Settings, Play, Keyboard };

// Raises one blocking state at a time on a new screen, then presses the skins button. The parent
// check shows that a refused press does not lift the button off the bar either.
TEST_F(HomeGuiStoreDrawerTest, NoStoreOpensWhileAnotherRequestOrTheKeyboardIsUp) {
    for (Flag flag : {Flag::Spectate, Flag::Settings, Flag::Play, Flag::Keyboard}) {
        HomeGui* home = makeHome();
        switch (flag) {
            case Flag::Spectate:
                home->setSpectateRequested(true);
                break;
            case Flag::Settings:
                home->setSettingsOpen(true);
                break;
            case Flag::Play:
                home->setPlayRequested(true);
                break;
            case Flag::Keyboard:
                // The sender is null, so the handler has to work from the event type alone.
                home->textFieldEvent(nullptr, TextFieldEventType::ATTACH_WITH_IME);
                break;
        }
        release(home, home->getSkinsButton());
        EXPECT_FALSE(home->isShopOpen()) << static_cast<int>(flag);
        EXPECT_EQ(home->getSkinsButton()->getParent(), spriteNamed(home, "bottomBar"));
        m_layer->removeFromParent();
    }
}

// First opens and closes the store on a cells screen, to show that the button works there, then
// presses the same button on a snake screen whose active skin has no colour list.
TEST_F(HomeGuiStoreDrawerTest, ColoursButtonDoesNothingForASkinWithoutColours) {
    HomeGui* home = makeHome();
    // The test's cells skin has colours; the snake skin "skin002" has none.
    release(home, buttonNamed(home, "colorsStoreButton"));
    EXPECT_EQ(home->getOpenStoreName(), "colors");
    step(kSlideFrames);
    release(home, buttonNamed(home, "colorsStoreButton"));
    step(kSlideFrames);
    ASSERT_FALSE(home->isShopOpen());

    // Declared before the home screen so that it is destroyed after it, keeping the layer alive
    // for as long as the screen refers to it.
    auto owner = std::make_unique<SnakeOwner>();
    GameSaveData::getInstance()->setActiveSkin("skin002", true);
    eng::RefPtr<HomeGui> snakes(HomeGui::create(owner->layer.get()));
    scene()->addChild(snakes.get());
    // This screen was created directly and not by a layer, so the test shows it itself, without
    // animation.
    snakes->showUp(false);
    release(snakes.get(), buttonNamed(snakes, "colorsStoreButton"));
    EXPECT_FALSE(snakes->isShopOpen());
    snakes->removeFromParent();
}

// Posts each store's own notification while that store is open. Whichever arrives, the store
// closes, and the screen takes the colours of the new world.
TEST_F(HomeGuiStoreDrawerTest, PickingAnItemClosesTheStoreAndRetintsTheScreen) {
    const struct {
        const char* notification;
        const char* button;
    } cases[] = {{NotificationNames::kWorldSkinChanged, "worldsStoreButton"},
                 {NotificationNames::kSkinColorChanged, "colorsStoreButton"},
                 {NotificationNames::kSnakeSkinChanged, "skinsStoreButton"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notification);
        // Back to the first world on each pass. The previous pass left "bg002" active, and the
        // colour check below would then pass without any retint.
        GameSaveData::getInstance()->setActiveBackgroundSkin("bg001", false);
        HomeGui* home = makeHome();
        release(home, buttonNamed(home, c.button));
        step(kSlideFrames);
        GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", false);
        eng::NotificationCenter::getInstance()->postNotification(c.notification);
        EXPECT_TRUE(home->isBusy());
        EXPECT_EQ(buttonNamed(home, "playButton")->getColor(), kGuiColor2);
        EXPECT_EQ(buttonNamed(home, c.button)->getParent(), spriteNamed(home, "bottomBar"));
        step(kSlideFrames);
        EXPECT_FALSE(home->isShopOpen());
        m_layer->removeFromParent();
    }
}

TEST_F(HomeGuiStoreDrawerTest, ARowTouchedInTheWorldsStoreChoosesTheWorldForThisModeOnly) {
    HomeGui* home = makeHome();
    GameSaveData* save = GameSaveData::getInstance();
    save->setActiveBackgroundSkin("bg001", false);
    // Both modes start on the same world, so a choice that leaked into the other mode would show.
    save->setActiveBackgroundSkin("bg001", true);
    // The test's worlds have no cost type, so only an owned one can be chosen.
    save->addOwnedProduct(StoreTableViewBase::ownershipIdFor("bg002"));
    release(home, home->getWorldsButton());
    step(kSlideFrames);
    auto* worlds = findNode<WorldStoreTableView>(home, "worldsStore");
    eng::ui::TableView* list = worlds->getTableView();
    // Two rows on a card just their height, so no filler: "bg002" (sorted
    // second) is the upper one.
    ASSERT_EQ(list->getNumberOfCells(), 2u);
    // A point inside the cell, converted to screen space because the tap goes through touch
    // handling like a real finger.
    const eng::Point2 upper = list->cellAtIndex(0)->convertToWorldSpace({140.0f, 30.0f});
    tap(upper);
    // Cell 0 shows the second row here, so the expected key is read from index 1.
    EXPECT_EQ(save->getActiveBackgroundSkin(false), worlds->getRows()[1].key);
    EXPECT_EQ(save->getActiveBackgroundSkin(true), "bg001");
    EXPECT_TRUE(home->isBusy());  // closing
}

}  // namespace
}  // namespace frontend_test
