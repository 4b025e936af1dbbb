// The genre's parts of the shared display, on a stand-in display, layer and
// world of no mode in particular: the leaderboard's scores and the user's own
// place, the minimap and its preference, the kill feed's lines and how
// readable the leaderboard stays over a white world.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "BareWorld.h"
#include "HudSceneFixture.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RefPtr.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Png.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "framework/GameLayerBase.h"
#include "framework/GameNodeBase.h"
#include "framework/HudNodeBase.h"
#include "framework/KillFeed.h"
#include "framework/Minimap.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

// A portrait 9:16 screen, as 505.6 / 284.4 is about 1.78. Both sides go to the scene fixture
// before any display is laid out.
constexpr float kDesignWidth = 284.4f;
constexpr float kDesignHeight = 505.6f;

// The overrides that refresh the button, the score and the leaderboard are empty, so what the
// leaderboard shows comes from the tests' own calls to showStandings. What varies from case to
// case is the verb the kill feed uses.
class StandInHud : public HudNodeBase {
public:
    static StandInHud* create(eng::Node* parent, GameLayerBase* layer, bool eaten) {
        return eng::createAutoreleased<StandInHud>(parent, layer, eaten);
    }
    // The flag is stored before layOut, so a call to endVerb during the layout would already get
    // the right verb.
    bool init(eng::Node* parent, GameLayerBase* layer, bool eaten) {
        m_eaten = eaten;
        return layOut(parent, layer, "hint");
    }
    void updateActionButtonVisibility() override {}
    void updateActionButtonColor() override {}
    void resetScore() override {}
    void updateLeaderboard() override {}
    void buttonActionHandler(eng::Ref*, eng::ui::TouchEventType) override {}

protected:
    // Without the flag the shared verb stands, which the feed's cases expect to read "ended", as
    // in "You ended Bob".
    [[nodiscard]] std::string endVerb() const override { return m_eaten ? "ate" : HudNodeBase::endVerb(); }

private:
    bool m_eaten = false;
};

class StandInWorld : public BareWorld {
public:
    static StandInWorld* create() { return eng::createAutoreleased<StandInWorld>(); }
    // The sides differ on purpose: 4500 / 3000 = 1.5 is the ratio the minimap's map rectangle must
    // show, and a square world could not tell width from height.
    bool init() {
        m_worldWidth = 3000.0f;
        m_worldHeight = 4500.0f;
        return true;
    }
};

class StandInLayer : public GameLayerBase {
public:
    static StandInLayer* create() { return eng::createAutoreleased<StandInLayer>(); }
    // This calls the plain layer's init and then loads the interface sprite sheet. A display can
    // be added only to a created layer, so the frames are in the cache before layOut runs.
    bool init() {
        if (!eng::Layer::init()) return false;
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tp_ui.plist");
        return true;
    }
    // The world is attached after the layout is done. Each call makes a further display and points
    // m_hudNode at the newest; nothing here removes the earlier ones.
    StandInHud* addHud(GameNodeBase* world, bool eaten = false) {
        auto* hud = StandInHud::create(this, this, eaten);
        hud->attachWorld(world);
        m_hudNode = hud;
        return hud;
    }
    [[nodiscard]] bool isSnakeMode() const override { return true; }
    [[nodiscard]] int getDiamondsThisGame() const override { return 0; }
    void setStaticMode(bool) override {}
    void startGame() override { setState(kStatePlaying); }
};

class HudGenreElementsTest : public framework_test::HudSceneFixture {
protected:
    // create() hands back autoreleased objects, so the RefPtr members must take them at once. The
    // world is not added to the scene, and the fixture's own reference is what keeps it for the
    // length of a test.
    HudGenreElementsTest() : HudSceneFixture(kDesignWidth, kDesignHeight) {
        layer = StandInLayer::create();
        world = StandInWorld::create();
        scene->addChild(layer.get());
        eng::Director::getInstance()->runWithScene(scene.get());
    }
    // Pending saves are waited for first, while the base fixture still stands: its destructor runs
    // after this body.
    ~HudGenreElementsTest() override {
        GameSaveData::getInstance()->waitForPendingSaves();
        layer = nullptr;
        world = nullptr;
    }

    /// `count` players heaviest first, named "p1"..., the user at `userRank` (0: none).
    static std::vector<Standing> standings(int count, int userRank) {
        std::vector<Standing> list;
        // Counting from 1 does two jobs: no player gets a null address, and a userRank of 0
        // matches nobody. A rank above count gives a list without the user too.
        for (int i = 1; i <= count; ++i) {
            Standing s;
            // Any distinct address names a player here.
            // NOLINTNEXTLINE(performance-no-int-to-ptr)
            s.player = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i));
            s.self = i == userRank;
            s.name = s.self ? "me" : "p" + std::to_string(i);
            // Scores fall by one per place, so the list is already in order: twelve players score
            // 999 down to 988.
            s.score = 1000 - i;
            s.position = {100.0f * static_cast<float>(i), 200.0f};
            list.push_back(s);
        }
        return list;
    }

    eng::RefPtr<StandInLayer> layer;
    eng::RefPtr<StandInWorld> world;
};

TEST_F(HudGenreElementsTest, TheUserBelowTheTenGetsARowOfItsOwnWithItsPlace) {
    StandInHud* hud = layer->addHud(world.get());
    struct Case {
        int count;
        int userRank;
        bool ownRow;
        std::size_t rows;
    };
    // The cases sit on both sides of the tenth place: rank 10 stays in the table, rank 11 gets the
    // extra row and makes eleven. One display serves them all, so each case must also undo the
    // last: after {12, 12} shows the own row, {12, 3} has to hide it again.
    for (const Case& c : {Case{12, 12, true, 11}, Case{12, 3, false, 10}, Case{4, 0, false, 4},
                          Case{11, 11, true, 11}, Case{10, 10, false, 10}}) {
        hud->showStandings(standings(c.count, c.userRank));
        EXPECT_EQ(hud->getOwnRankRow()->isVisible(), c.ownRow) << c.count << " " << c.userRank;
        // The bar and the own row exclude each other; with rank 0 neither is shown.
        const bool inTen = c.userRank > 0 && c.userRank <= HudNodeBase::kLeaderboardRows;
        EXPECT_EQ(hud->getUserBar()->isVisible(), inTen) << c.count << " " << c.userRank;
        if (inTen) {
            // The bar lies behind the user's row.
            const eng::Label* row = hud->getRowLabels().at(static_cast<std::size_t>(c.userRank - 1));
            // The bar's y is taken as its lower edge, so its height is added to reach the top.
            // That is compared with the row label's y, with two units of play.
            const float barTop =
                hud->getUserBar()->getPositionY() + hud->getUserBar()->getContentSize().height;
            EXPECT_NEAR(barTop, row->getPositionY(), 2.0f);
        }
        const auto& rows = hud->getLeaderboardRowsShown();
        // This must stop the test on a mismatch, because the lines below index into rows and call
        // back().
        ASSERT_EQ(rows.size(), c.rows) << c.count << " " << c.userRank;
        // The last row is left out, since an own row carries the user's rank and not its index
        // plus one. Writing i + 1 < size avoids the unsigned wrap that size - 1 would give on an
        // empty list.
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1);
        if (c.userRank > 0) {
            // The order of the two operands matters. For {12, 12} there are eleven rows, and index
            // 11 would be past the end; the last row is the user's, so the second operand is not
            // evaluated.
            EXPECT_EQ(rows.back().self || rows[static_cast<std::size_t>(c.userRank - 1)].self, true);
        }
        if (c.ownRow) {
            EXPECT_EQ(rows.back().rank, c.userRank);
            EXPECT_EQ(rows.back().name, "me");
            EXPECT_EQ(rows.back().score, 1000 - c.userRank);
        }
        // Rows past the players are empty, names and scores alike.
        for (int i = c.count; i < HudNodeBase::kLeaderboardRows; ++i) {
            // {4, 0} follows a case that filled the ten rows, so rows 5 to 10 hold old text unless
            // showStandings clears them.
            EXPECT_EQ(hud->getRowLabels().at(static_cast<std::size_t>(i))->getString(), "");
            EXPECT_EQ(hud->getRowScoreLabels().at(static_cast<std::size_t>(i))->getString(), "");
        }
    }
}

TEST_F(HudGenreElementsTest, TheMinimapSitsInTheBottomLeftCornerAndMRemembersItHidden) {
    StandInHud* hud = layer->addHud(world.get());
    Minimap* minimap = hud->getMinimap();
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(minimap->isVisible());
    // Left, above the settings and action buttons; the world's shape.
    EXPECT_FLOAT_EQ(minimap->getPositionX(), 5.0f);
    EXPECT_GT(minimap->getPositionY(), 70.0f);
    EXPECT_FLOAT_EQ(minimap->getMapRect().size.height / minimap->getMapRect().size.width, 1.5f);
    hud->showStandings(standings(8, 2));
    // Eight players with the user among them leave seven others, enough to reach the limit on
    // marks. The user's own mark is separate from this count, which is why it is checked by
    // itself.
    EXPECT_EQ(minimap->countShownMarks(), Minimap::kMarkedPlayers);
    EXPECT_TRUE(minimap->getUserMark()->isVisible());
    hud->showStandings(standings(3, 0));
    EXPECT_EQ(minimap->countShownMarks(), 3);
    EXPECT_FALSE(minimap->getUserMark()->isVisible());

    hud->toggleMinimap();
    EXPECT_FALSE(minimap->isVisible());
    // The default passed is the opposite of the expected value. If toggleMinimap had stored
    // nothing, this would read true and fail; the check after the second toggle turns the default
    // round for the same reason.
    EXPECT_FALSE(eng::UserDefault::getInstance()->getBoolForKey(HudNodeBase::kMinimapPreference, true));
    // The next display starts as the user left it.
    StandInHud* next = layer->addHud(world.get());
    // The second display is hidden straight after its creation, so the preference is read while it
    // is set up and not on the next toggle.
    EXPECT_FALSE(next->getMinimap()->isVisible());
    next->toggleMinimap();
    EXPECT_TRUE(next->getMinimap()->isVisible());
    EXPECT_TRUE(eng::UserDefault::getInstance()->getBoolForKey(HudNodeBase::kMinimapPreference, false));
}

TEST_F(HudGenreElementsTest, TheFeedTellsOfTheUsersDeedsAndEndOnly) {
    struct Case {
        bool eaten;
        // The fields are the name of the player who ended, the name of the one who ended it, then
        // whether the first and whether the second is the user.
        PlayerEnd end;
        const char* line;  // null: no line
    };
    const Case cases[] = {
        {false, {"Bob", "me", false, true}, "You ended Bob"},
        {false, {"me", "Bob", true, false}, "Bob ended you"},
        {true, {"Bob", "me", false, true}, "You ate Bob"},
        {true, {"me", "Bob", true, false}, "Bob ate you"},
        {false, {"Bob", "Ann", false, false}, nullptr},  // others' fights are theirs
        {false, {"me", "", true, false}, nullptr},       // nobody to name
    };
    for (const Case& c : cases) {
        // The verb is fixed when a display is created, so each case needs a display of its own.
        StandInHud* hud = layer->addHud(world.get(), c.eaten);
        world->reportPlayerEnded(c.end);
        const std::vector<std::string> lines = hud->getKillFeed()->getLines();
        if (c.line) {
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        } else {
            // The message after << is evaluated only when the check fails, that is when there is a
            // line, so front() is not called on an empty list.
            EXPECT_TRUE(lines.empty()) << lines.front();
        }
        hud->clearKillFeed();
    }
}

// Turns an sRGB channel from 0 to 255 into linear light from 0 to 1. Dark values take the straight
// part of the curve: 10 / 255 is about 0.039 and is divided by 12.92, while 11 / 255, about 0.043,
// takes the power.
double channel(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
struct Colour {
    double r, g, b;
};
double luminance(Colour c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
// The ratio is the same whichever colour comes first. It runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black on white.
double contrast(Colour a, Colour b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Colour over(Colour below, Colour above, double alpha) {
    return {below.r + (above.r - below.r) * alpha, below.g + (above.g - below.g) * alpha,
            below.b + (above.b - below.b) * alpha};
}

TEST_F(HudGenreElementsTest, TheLeaderboardReadsInEveryWorldOverAWhiteWorld) {
    // What lies under a row: the world at its brightest (white), the dark
    // backing, then the glass art tinted with the world's colour.
    const auto glass = eng::readPng(std::string(ARENA_RESOURCE_DIR) + "/leaderboard_off.png");
    ASSERT_TRUE(glass.has_value());
    // Takes a place in display units, with y counted from the first pixel row, and returns the
    // art's colour and its alpha from 0 to 1. The art has 2.5 pixels to a unit and four bytes to a
    // pixel: (60, 28) reads column 150 of row 70. Nothing checks the range, so the place must lie
    // on the art.
    const auto pixel = [&](float x, float y) {
        const int px = static_cast<int>(x * 2.5f);
        const int py = static_cast<int>(y * 2.5f);
        const std::size_t at = (static_cast<std::size_t>(py) * static_cast<std::size_t>(glass->width) +
                                static_cast<std::size_t>(px)) *
                               4;
        return std::pair{
            Colour{double(glass->pixels[at]), double(glass->pixels[at + 1]), double(glass->pixels[at + 2])},
            glass->pixels[at + 3] / 255.0};
    };
    std::ifstream file(std::string(ARENA_RESOURCE_DIR) + "/background_skins.json");
    Json::Value worlds;
    file >> worlds;
    // An empty object would let the loop below pass without comparing a colour.
    ASSERT_GE(worlds.size(), 6u);
    const eng::RGBA8 back = HudNodeBase::kBackingFill;
    const Colour backed =
        over({255, 255, 255}, {double(back.r), double(back.g), double(back.b)}, back.a / 255.0);
    // Under the title, and under a name between two row lines.
    for (const auto& [x, y] : {std::pair{60.0f, 10.0f}, std::pair{60.0f, 28.0f}, std::pair{60.0f, 160.0f}}) {
        const auto [art, alpha] = pixel(x, y);
        for (const std::string& key : worlds.getMemberNames()) {
            const Json::Value& gui = worlds[key]["gui_color"];
            const Colour text{gui[0].asDouble(), gui[1].asDouble(), gui[2].asDouble()};
            // Tinting multiplies channel by channel: art of 200 under a world colour of 51 becomes
            // 200 * 51 / 255 = 40. The text has the same world colour, so the glass shifts along
            // with it.
            const Colour tinted{art.r * text.r / 255.0, art.g * text.g / 255.0, art.b * text.b / 255.0};
            const Colour under = over(backed, tinted, alpha);
            // 4.5 is the contrast WCAG asks of text at normal size.
            EXPECT_GE(contrast(text, under), 4.5) << key << " at " << x << "," << y;
            // The user's row: dark blue on its light bar.
            const eng::RGBA8 bar = HudNodeBase::kUserBarFill;
            // The user's bar goes on top of the finished stack of white, backing and glass, so its
            // own alpha lets some of each world's tint through.
            const Colour lit = over(under, {double(bar.r), double(bar.g), double(bar.b)}, bar.a / 255.0);
            const eng::RGB8 user = HudNodeBase::kUserRowColor;
            EXPECT_GE(contrast({double(user.r), double(user.g), double(user.b)}, lit), 4.5) << key;
        }
    }
}

TEST_F(HudGenreElementsTest, TheTopOfALongerListPlacesTheUserByItsOwnRankAndMarksOnlyKnownPlaces) {
    StandInHud* hud = layer->addHud(world.get());
    // A room's ten, then the user at place 17; only three of the ten are near
    // enough to be placed.
    std::vector<Standing> list = standings(11, 11);
    // Indices 3 to 9 are places 4 to 10. The first three and the user, at index 10, keep their
    // positions.
    for (std::size_t i = 3; i < 10; ++i) list[i].located = false;
    // The second argument gives the user's true place. Counted from the list alone it would be 11.
    hud->showStandings(list, 17);
    const std::vector<LeaderboardRow>& rows = hud->getLeaderboardRowsShown();
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows.back().rank, 17);
    EXPECT_TRUE(rows.back().self);
    EXPECT_TRUE(hud->getOwnRankRow()->isVisible());
    // The three located leaders are counted; the user's mark is shown as well but is not part of
    // the count.
    EXPECT_EQ(hud->getMinimap()->countShownMarks(), 3);
    EXPECT_TRUE(hud->getMinimap()->getUserMark()->isVisible());
}

}  // namespace
