/*
 * Feeds skins written as JSON to the colours store and checks the rows, the table cells and the
 * saved choice that come out. Row building is tested alone through the static buildRows, then
 * through TestColors, whose readActiveSkin answers with the test's own JSON. The tests call the
 * table's cell and touch methods directly instead of dispatching touches. Table cells run in the
 * reverse order of the rows, with a filler at cell 0, so with four rows, row r sits in cell 4 - r.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "FrontendTestSupport.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "frontend/ColorStoreTableView.h"
#include "frontend/HomeGui.h"
#include "frontend/TextInk.h"
#include "host/NotificationNames.h"

namespace frontend_test {
namespace {

using Row = ColorStoreTableView::Row;

// The parser's verdict is ignored, so a typo in a test's JSON surfaces as a failed row
// expectation, not as a parse error.
Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Each colour is strong in a different channel, so both a wrong order and swapped channels fail
// the comparisons.
constexpr const char* kThreeColours = R"({"colors": [
    {"name": "Red",   "color": [200, 10, 10]},
    {"name": "Green", "color": [10, 200, 10]},
    {"name": "Blue",  "color": [10, 10, 200]}]})";

/// A colours store listing a skin of the test's choosing.
class TestColors : public ColorStoreTableView {
public:
    static TestColors* create(eng::Size2 size, HomeGui* home, Json::Value skin) {
        return eng::createAutoreleased<TestColors>(size, home, std::move(skin));
    }
    // The skin is stored before the base init so that a read of readActiveSkin during that call
    // already sees it, not a null value.
    bool init(eng::Size2 size, HomeGui* home, Json::Value skin) {
        m_skin = std::move(skin);
        return ColorStoreTableView::init(size, home);
    }
    // Replaces the data only. The rows stay as they are until a skin change notification is
    // posted.
    void setSkin(Json::Value skin) { m_skin = std::move(skin); }

protected:
    [[nodiscard]] Json::Value readActiveSkin() const override { return m_skin; }

private:
    Json::Value m_skin;
};

class ColorStoreTableViewTest : public FrontendTest {
protected:
    // The layer is autoreleased, so it joins the scene to stay alive. The returned home screen is
    // borrowed from that layer.
    HomeGui* cellsHome() {
        FakeLayer* layer = FakeLayer::create();
        scene()->addChild(layer);
        return layer->getHomeGui();
    }
    TestColors* store(float height, const char* skin) {
        TestColors* colors = TestColors::create({284.0f, height}, cellsHome(), parse(skin));
        scene()->addChild(colors);
        return colors;
    }
    // The cast is unchecked: T must be the real type behind the tag. The default is enough for
    // colour and visibility.
    template <class T = eng::Node>
    static T* child(eng::Node* cell, int tag) {
        return static_cast<T*>(cell->getChildByTag(tag));
    }
};

TEST_F(ColorStoreTableViewTest, RandomComesFirstThenTheSkinsColoursInListOrder) {
    const std::vector<Row> rows = ColorStoreTableView::buildRows(parse(kThreeColours));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].random);
    EXPECT_EQ(rows[0].name, "RANDOM");
    EXPECT_EQ(rows[0].picture, "shop_color_random.png");
    EXPECT_EQ(rows[0].colour, eng::RGB8::white());
    const struct {
        const char* name;
        eng::RGB8 colour;
    } expected[] = {{"Red", {200, 10, 10}}, {"Green", {10, 200, 10}}, {"Blue", {10, 10, 200}}};
    // The offset of one skips the random row, so expected[0], Red, is compared with rows[1].
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(rows[i + 1].random);
        EXPECT_TRUE(rows[i + 1].unlocked);
        EXPECT_EQ(rows[i + 1].name, expected[i].name);
        EXPECT_EQ(rows[i + 1].picture, "shop_color.png");
        EXPECT_EQ(rows[i + 1].colour, expected[i].colour);
    }
}

TEST_F(ColorStoreTableViewTest, MissingOrMalformedColoursLeaveRandomAndReadSafely) {
    // Channels are clamped and cut to whole numbers: 300 becomes 255, -5 becomes 0 and 12.7
    // becomes 12. Entries that are not numbers count as 0, as does a missing third channel. A list
    // item that is not an object still makes a row, in white. Where only one row is expected, the
    // colour in the table is not looked at.
    const struct {
        const char* skin;
        std::size_t rows;
        eng::RGB8 second;
    } cases[] = {
        {"{}", 1, {}},
        {"null", 1, {}},
        {R"({"colors": "red"})", 1, {}},
        {R"({"colors": [{"name": "Hot", "color": [300, -5, 12.7]}]})", 2, {255, 0, 12}},
        {R"({"colors": [{"name": "Odd", "color": ["a", null]}]})", 2, {0, 0, 0}},
        {R"({"colors": [7]})", 2, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        const std::vector<Row> rows = ColorStoreTableView::buildRows(parse(c.skin));
        // This has to be fatal, because rows[1] is indexed below.
        ASSERT_EQ(rows.size(), c.rows) << c.skin;
        EXPECT_TRUE(rows[0].random) << c.skin;
        if (c.rows > 1) {
            EXPECT_EQ(rows[1].colour, c.second) << c.skin;
        }
    }
}

TEST_F(ColorStoreTableViewTest, RowsClimbFromRandomAtTheBottomUnderAFiller) {
    TestColors* colors = store(300.0f, kThreeColours);
    eng::ui::TableView* list = colors->getTableView();
    ASSERT_EQ(list->getNumberOfCells(), 5u);
    // Four rows of 65 take 260 of the 300, which leaves the filler 40 and pushes the random row
    // down to the bottom edge.
    EXPECT_FLOAT_EQ(colors->tableCellSizeForIndex(list, 0).height, 300.0f - 4 * 65.0f);
    // Listed from the top, so cell 1 is Blue, the last row, and cell 4 is RANDOM, the first.
    const char* names[] = {"Blue", "Green", "Red", "RANDOM"};
    for (std::size_t i = 1; i < 5; ++i) {
        eng::ui::TableViewCell* cell = list->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(child<eng::Label>(cell, ColorStoreTableView::kTagName)->getString(), names[i - 1]);
        // The rings wear the cells mode's GUI colour, the names its readable ink.
        EXPECT_EQ(child(cell, ColorStoreTableView::kTagRing)->getColor(), kGuiColor1);
        EXPECT_EQ(child(cell, ColorStoreTableView::kTagName)->getColor(),
                  TextInk::readableOn(kGuiColor1, StoreListBase::kCardColor));
    }
    // The random swatch is its own picture, untinted; colours tint the plain swatch.
    auto* random = child<eng::Sprite>(list->cellAtIndex(4), ColorStoreTableView::kTagPicture);
    auto* blue = child<eng::Sprite>(list->cellAtIndex(1), ColorStoreTableView::kTagPicture);
    EXPECT_EQ(random->getColor(), eng::RGB8::white());
    EXPECT_EQ(blue->getColor(), (eng::RGB8{10, 10, 200}));
    EXPECT_NE(random->getSpriteFrame(), blue->getSpriteFrame());
    for (int tag :
         {ColorStoreTableView::kTagPicture, ColorStoreTableView::kTagRing, ColorStoreTableView::kTagName}) {
        // The filler cell does have these nodes, but they must be hidden or an empty card would
        // show at the top.
        EXPECT_FALSE(list->cellAtIndex(0)->getChildByTag(tag)->isVisible()) << tag;
    }
}

TEST_F(ColorStoreTableViewTest, PickingStoresRandomOrTheColourAndPostsTheChange) {
    const struct {
        std::size_t cell;  // counted from the top, under the filler
        bool random;
        // A random pick also resets the stored colour to white.
        eng::RGB8 stored;
    } cases[] = {{4, true, eng::RGB8::white()}, {2, false, {10, 200, 10}}, {3, false, {200, 10, 10}}};
    GameSaveData* save = GameSaveData::getInstance();
    observe(NotificationNames::kSkinColorChanged);
    TestColors* colors = store(300.0f, kThreeColours);
    eng::ui::TableView* list = colors->getTableView();
    // The true flag selects the snake mode. This colour matches no pick, so one that wrote to the
    // wrong mode would show.
    save->setActiveSkinColor({7, 8, 9}, true);
    for (const auto& c : cases) {
        // Each pick starts from the opposite state, so it must write both fields.
        if (c.random) {
            save->setActiveSkinColor({1, 2, 3}, false);
        } else {
            save->setActiveSkinRandomColor(true, false);
        }
        // Counted after the setup writes above, so that only the pick itself can account for the
        // one new post.
        const std::size_t before = posted().size();
        colors->tableCellTouched(list, list->cellAtIndex(c.cell));
        EXPECT_EQ(save->getActiveSkinRandomColor(false), c.random) << c.cell;
        EXPECT_EQ(save->getActiveSkinColor(false), c.stored) << c.cell;
        EXPECT_EQ(posted().size(), before + 1) << c.cell;
        // The snake mode's choice is its own.
        EXPECT_FALSE(save->getActiveSkinRandomColor(true));
        EXPECT_EQ(save->getActiveSkinColor(true), (eng::RGB8{7, 8, 9}));
    }
    const std::size_t before = posted().size();
    // Touching the filler picks nothing, so nothing is posted.
    colors->tableCellTouched(list, list->cellAtIndex(0));
    EXPECT_EQ(posted().size(), before);
}

TEST_F(ColorStoreTableViewTest, ChoosingAnotherSkinRebuildsTheRows) {
    TestColors* colors = store(300.0f, kThreeColours);
    ASSERT_EQ(colors->getRows().size(), 4u);
    colors->setSkin(parse("{}"));
    // Delivery is immediate: the rows are checked without a frame in between. The skin and the
    // world notification each trigger a rebuild.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kSnakeSkinChanged);
    EXPECT_EQ(colors->getRows().size(), 1u);
    colors->setSkin(parse(kThreeColours));
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    EXPECT_EQ(colors->getRows().size(), 4u);
    // Four rows and the filler.
    EXPECT_EQ(colors->getTableView()->getNumberOfCells(), 5u);
}

}  // namespace
}  // namespace frontend_test
