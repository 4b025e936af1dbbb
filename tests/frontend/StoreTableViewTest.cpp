/*
 * Drives the skins and worlds stores in a headless loop with small JSON catalogues, checking the
 * rows they build, the cells they show and what a touch does to the save data. CatalogueStore
 * feeds a real store its catalogue, the fixture supplies scene and home screen, and its helpers
 * turn a catalogue key into a cell, a touch or a child node. A purchase changes the save at once,
 * while the bought item becomes active when the stepped animation ends. The stores and the tests
 * share the GameSaveData singleton, so balances and ownership are set before the touch that
 * depends on them. Likewise, observe comes before the action whose posts are checked.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FrontendTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "frontend/HomeGui.h"
#include "frontend/SkinsStoreTableView.h"
#include "frontend/StoreTableViewBase.h"
#include "frontend/TextInk.h"
#include "frontend/WorldStoreTableView.h"
#include "host/NotificationNames.h"

namespace frontend_test {
namespace {

using Row = StoreTableViewBase::Row;

// The text must be valid JSON, because the outcome of the parse is not passed on to the caller.
Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

/// Keys match the test catalogue's skins, so the colour lists there decide
/// the random-colour flag after a purchase: "skin001" has colours, "skin002" none.
constexpr const char* kShopSkins = R"({
  "skin001": {"icon": "icon_skin001.png", "name": "Ruby",  "cost_type": 3, "cost_diamonds": 5,  "sorting": 3},
  "skin002": {"icon": "icon_skin002.png", "name": "Slate", "cost_type": 3, "cost_diamonds": 10, "sorting": 1},
  "skin003": {"icon": "icon_skin001.png", "name": "Free",  "cost_type": 1, "sorting": 2},
  "skin004": {"icon": "icon_skin002.png", "name": "Gift",  "cost_type": 3, "sorting": 5},
  "skin005": {"icon": "icon_skin001.png", "name": "Promo", "cost_type": 2, "sorting": 4}
})";

// One open world and one priced at 10 diamonds. Two rows of 65 need 130 units, so both are in view
// in the areas used below and a filler takes the rest.
constexpr const char* kShopWorlds = R"({
  "bg001": {"icon": "icon_bg001.png", "name": "Sky",  "cost_type": 1, "sorting": 1},
  "bg002": {"icon": "icon_bg002.png", "name": "Dune", "cost_type": 3, "cost_diamonds": 10, "sorting": 2}
})";

/// A store listing a catalogue of the test's choosing instead of the game's.
template <class Store>
class CatalogueStore : public Store {
public:
    // The catalogue is moved through to init, so the argument list here has to match the init
    // overload below.
    static CatalogueStore* create(eng::Size2 size, HomeGui* home, Json::Value catalogue) {
        return eng::createAutoreleased<CatalogueStore>(size, home, std::move(catalogue));
    }
    bool init(eng::Size2 size, HomeGui* home, Json::Value catalogue) {
        // Stored before the base init runs, because the rows are built during creation and
        // readCatalogue must already return the test's data by then.
        m_catalogue = std::move(catalogue);
        return Store::init(size, home);
    }
    // Replaces the data only. The rows and cells change when the test calls reloadMenuData
    // afterwards.
    void setCatalogue(Json::Value catalogue) { m_catalogue = std::move(catalogue); }

protected:
    [[nodiscard]] Json::Value readCatalogue() const override { return m_catalogue; }

private:
    Json::Value m_catalogue;
};

using TestSkins = CatalogueStore<SkinsStoreTableView>;
using TestWorlds = CatalogueStore<WorldStoreTableView>;

// Holds the home screen a store is built on and the helpers that reach into its cells. Stores are
// added to the scene, which keeps them alive until they are removed from their parent.
class StoreTableViewTest : public FrontendTest {
protected:
    void SetUp() override {
        FrontendTest::SetUp();
        for (const char* image : {"icon_lock.png", "icon_unlock.png"}) {
            const int side = static_cast<int>(24 * kContentScale);
            // The lock images must exist before a store builds its cells. The pixel buffer is a
            // temporary that lasts until the end of this full expression, long enough for writePng
            // to read it.
            ASSERT_TRUE(eng::writePng(env().resources() + image, side, side, pixels(side, side).data()));
        }
    }

    /// A home screen of the given mode, kept for the test.
    HomeGui* home(bool snakes) {
        // The flag picks the game mode: true builds the screen on a snake layer owned by the
        // fixture, false takes it from a FakeLayer in the scene. A further call replaces the
        // screen kept in m_home, so a test should finish with the earlier pointer first.
        if (snakes) {
            m_snakeOwner = std::make_unique<SnakeOwner>();
            m_home = HomeGui::create(m_snakeOwner->layer.get());
        } else {
            FakeLayer* layer = FakeLayer::create();
            scene()->addChild(layer);
            m_home = layer->getHomeGui();
        }
        return m_home.get();
    }

    template <class Store>
    Store* addStore(Store* store) {
        // The scene takes a reference here, so the raw pointer stays usable after the autorelease
        // that follows creation.
        scene()->addChild(store);
        return store;
    }

    /// The cell showing the row of `key`, or null.
    static eng::ui::TableViewCell* cellFor(StoreTableViewBase* store, const std::string& key) {
        const auto& rows = store->getRows();
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.key == key; });
        if (it == rows.end()) return nullptr;
        // Rows and cells run in opposite directions: the first row is the last cell. With three
        // rows and a filler there are 4 cells, so row 0 maps to cell 3 and row 2 to cell 1,
        // leaving cell 0 for the filler. A row scrolled out of view has no cell, and the result is
        // then null.
        const std::size_t n = store->getTableView()->getNumberOfCells();
        return store->getTableView()->cellAtIndex(n - 1 - static_cast<std::size_t>(it - rows.begin()));
    }

    // Calls the touch handler directly instead of simulating a finger. The row has to exist and be
    // in view, as cellFor would otherwise hand over null.
    static void touchRow(StoreTableViewBase* store, const std::string& key) {
        store->tableCellTouched(store->getTableView(), cellFor(store, key));
    }

    template <class T = eng::Node>
    static T* child(eng::Node* cell, int tag) {
        // The cast is unchecked, so T must be the real type of the node under that tag. Calls that
        // need only position, scale, colour or visibility keep the default eng::Node.
        return static_cast<T*>(cell->getChildByTag(tag));
    }

    /// Steps until the purchase animation has finished.
    static void finishAnimation(StoreTableViewBase* store) {
        // The limit of 600 ends the wait even if the animation never finishes, so a stuck purchase
        // shows up as a failed expectation and not as a hang.
        eng::HeadlessLoop::runUntil([store] { return !store->isPurchaseRunning(); }, 600);
    }

    // Used to compare texture pointers, which works because sprites made from the same image share
    // one cached texture.
    static eng::Texture* textureOf(const char* image) { return eng::Sprite::create(image)->getTexture(); }

private:
    // Declared before m_home on purpose: members are destroyed in reverse order, so the reference
    // to the screen is dropped while the layer it was created with still exists.
    std::unique_ptr<SnakeOwner> m_snakeOwner;
    eng::RefPtr<HomeGui> m_home;
};

// The catalogue is keyed skin001 to skin005, but the order expected here follows the sorting
// field. Cost types 1 and 2 are open from the start, while type 3 stays locked until its ownership
// id is in the save.
TEST_F(StoreTableViewTest, RowsComeFromTheCatalogueSortedWithLocksByCostTypeAndOwnership) {
    // Ownership is read while the rows are built, so it has to be recorded first. It opens skin001
    // although its cost type is 3, and the price text "5" stays in the row.
    GameSaveData::getInstance()->addOwnedProduct(StoreTableViewBase::ownershipIdFor("skin001"));
    const std::vector<Row> rows = StoreTableViewBase::buildRows(parse(kShopSkins));
    ASSERT_EQ(rows.size(), 5u);
    const struct {
        const char* key;
        bool unlocked;
        const char* cost;
        const char* costType;
        int sorting;
    } expected[] = {
        {"skin002", false, "10", "3", 1}, {"skin003", true, "", "1", 2},    {"skin001", true, "5", "3", 3},
        {"skin005", true, "", "2", 4},    {"skin004", false, "--", "3", 5},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(rows[i].key, expected[i].key);
        EXPECT_EQ(rows[i].unlocked, expected[i].unlocked);
        EXPECT_EQ(rows[i].diamondCost, expected[i].cost);
        EXPECT_EQ(rows[i].costType, expected[i].costType);
        EXPECT_EQ(rows[i].sorting, expected[i].sorting);
        EXPECT_EQ(rows[i].ownershipId,
                  std::string(StoreTableViewBase::applicationId()) + "." + expected[i].key);
    }
    EXPECT_EQ(rows[0].name, "Slate");
    EXPECT_EQ(rows[0].icon, "icon_skin002.png");
    EXPECT_FALSE(std::string(StoreTableViewBase::applicationId()).empty());
}

// An empty record still makes a row, a locked one, since it has no cost type that opens it. A null
// price counts as missing, an array as a name gives empty text, and a null catalogue gives no
// rows.
TEST_F(StoreTableViewTest, RecordsWithoutFieldsGiveEmptyTextAndMalformedValuesDoNotThrow) {
    const std::vector<Row> rows = StoreTableViewBase::buildRows(
        parse(R"({"a": {}, "b": {"cost_type": "3", "cost_diamonds": null, "sorting": "x", "name": [1]}})"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].icon, "");
    EXPECT_EQ(rows[0].name, "");
    EXPECT_FALSE(rows[0].unlocked);
    EXPECT_EQ(rows[1].diamondCost, "--");
    EXPECT_EQ(rows[1].name, "");
    EXPECT_TRUE(StoreTableViewBase::buildRows(Json::Value()).empty());
}

// The whole text has to be a number: "12a" gives 0, not 12. Values outside the range of int are
// clamped, so "3000000000" becomes 2147483647 instead of wrapping round to a negative price.
TEST_F(StoreTableViewTest, PricesReadAsDecimalIntegersAndOtherTextAsZero) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"10", 10},
                 {"0", 0},
                 {"--", 0},
                 {"", 0},
                 {"12a", 0},
                 {"250", 250},
                 {"3000000000", std::numeric_limits<int>::max()},
                 {"-3000000000", std::numeric_limits<int>::min()}};
    for (const auto& c : cases) EXPECT_EQ(StoreTableViewBase::readInteger(c.text), c.value) << c.text;
}

// Three rows of 65 take 195 of the 300 units, so a filler cell of 105 goes on top and pushes the
// rows down to the bottom edge.
TEST_F(StoreTableViewTest, FewRowsClimbFromTheBottomUnderAFillerCell) {
    auto* store = addStore(TestSkins::create({284.0f, 300.0f}, home(false), parse(R"({
        "k1": {"name": "A", "cost_type": 1, "sorting": 1},
        "k2": {"name": "B", "cost_type": 1, "sorting": 2},
        "k3": {"name": "C", "cost_type": 1, "sorting": 3}})")));
    ASSERT_NE(store, nullptr);
    eng::ui::TableView* list = store->getTableView();
    ASSERT_EQ(list->getNumberOfCells(), 4u);
    EXPECT_FLOAT_EQ(store->tableCellSizeForIndex(list, 0).height, 105.0f);
    EXPECT_FLOAT_EQ(store->tableCellSizeForIndex(list, 0).width, 284.0f);
    const char* names[] = {"C", "B", "A"};
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FLOAT_EQ(store->tableCellSizeForIndex(list, i).height, 65.0f);
        eng::ui::TableViewCell* cell = list->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        // Cells count from the top, so cell 1 shows the last row, "C", and cell 3 the first, "A".
        // The names array is listed in that order and shifted by one for the filler.
        EXPECT_EQ(child<eng::Label>(cell, StoreTableViewBase::kTagName)->getString(), names[i - 1]);
        EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagPicture)->getPositionY(), 32.5f);
    }
    eng::ui::TableViewCell* filler = list->cellAtIndex(0);
    ASSERT_NE(filler, nullptr);
    // Walks the tags as a numeric range, so the tag constants between these two must stay
    // consecutive for the loop to reach the intended children.
    for (int tag = StoreTableViewBase::kTagPrice; tag <= StoreTableViewBase::kTagDiamond; ++tag) {
        EXPECT_FALSE(child(filler, tag)->isVisible()) << tag;
    }
    // The bottom cell is the first row, flush with the bottom edge of the area.
    EXPECT_FLOAT_EQ(list->cellAtIndex(3)->getPositionY() + list->getContainer()->getPositionY(), 0.0f);
    // Touching the filler does nothing.
    observe(NotificationNames::kSnakeSkinChanged);
    store->tableCellTouched(list, filler);
    EXPECT_TRUE(posted().empty());
}

// Cells are reused between reloads, so a picture left from an earlier row must be cleared when the
// new row has none to show.
TEST_F(StoreTableViewTest, ARowWithoutAPictureShowsNoneInAReusedCell) {
    auto* store = addStore(TestSkins::create({284.0f, 300.0f}, home(true), parse(R"({
        "k1": {"icon": "icon_skin001.png", "name": "A", "cost_type": 1, "sorting": 1},
        "k2": {"icon": "icon_skin002.png", "name": "B", "cost_type": 1, "sorting": 2}})")));
    // Establishes that the cell had a texture beforehand. Without this, the null checks after the
    // reload would also pass for a cell that never showed a picture.
    ASSERT_NE(child<eng::Sprite>(cellFor(store, "k1"), StoreTableViewBase::kTagPicture)->getTexture(),
              nullptr);
    // The text is spliced into both records just ahead of the name field, which is why an icon
    // entry carries its own trailing comma.
    for (const char* icon : {"", R"("icon": "no_such_icon.png",)"}) {
        SCOPED_TRACE(icon);
        store->setCatalogue(parse((R"({"k1": {)" + std::string(icon) +
                                   R"( "name": "A", "cost_type": 1, "sorting": 1},
            "k2": {)" + icon + R"( "name": "B", "cost_type": 1, "sorting": 2}})")
                                      .c_str()));
        store->reloadMenuData(nullptr);
        for (const char* key : {"k1", "k2"}) {
            auto* picture = child<eng::Sprite>(cellFor(store, key), StoreTableViewBase::kTagPicture);
            // Texture and sprite frame are checked separately, since clearing one while keeping
            // the other would leave part of the old picture in the reused cell.
            EXPECT_EQ(picture->getTexture(), nullptr) << key;
            EXPECT_EQ(picture->getSpriteFrame(), nullptr) << key;
        }
    }
}

// Eight rows of 65 make 520 units in an area of 300. No filler is needed, and the list opens at
// the end where the first row lies.
TEST_F(StoreTableViewTest, ManyRowsHaveNoFillerAndOpenAtTheirBottomEnd) {
    Json::Value catalogue;
    for (int i = 0; i < 8; ++i) {
        Json::Value record;
        record["name"] = "n" + std::to_string(i);
        record["cost_type"] = 1;
        record["sorting"] = i;
        catalogue["k" + std::to_string(i)] = record;
    }
    auto* store = addStore(TestSkins::create({284.0f, 300.0f}, home(false), catalogue));
    eng::ui::TableView* list = store->getTableView();
    ASSERT_EQ(list->getNumberOfCells(), 8u);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 0.0f);
    // An offset of 0 is also the largest one allowed, which pins the list to its bottom end.
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->maxContainerOffset().y);
    ASSERT_NE(list->cellAtIndex(7), nullptr);
    EXPECT_EQ(child<eng::Label>(list->cellAtIndex(7), StoreTableViewBase::kTagName)->getString(), "n0");
    // The top cell spans 455 to 520, above the visible 300, so the list has not created it. The
    // same applies to cellFor with a row that is out of view.
    EXPECT_EQ(list->cellAtIndex(0), nullptr);
}

TEST_F(StoreTableViewTest, LockedRowsShowLockAndPriceWhileOpenRowsShowNeither) {
    // Five rows need 325 units, so a height of 400 keeps them all in view and cellFor can find
    // each one.
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    const struct {
        const char* key;
        bool locked;
        const char* price;
        bool diamond;
    } cases[] = {{"skin002", true, "10", true},
                 {"skin004", true, "--", true},
                 {"skin003", false, "", false},
                 {"skin005", false, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        eng::ui::TableViewCell* cell = cellFor(store, c.key);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(child(cell, StoreTableViewBase::kTagLock)->isVisible(), c.locked);
        EXPECT_EQ(child(cell, StoreTableViewBase::kTagPrice)->isVisible(), c.locked);
        // The price text is compared for locked rows alone. In an open row the label is hidden, so
        // its text does not matter here.
        if (c.locked) {
            EXPECT_EQ(child<eng::Label>(cell, StoreTableViewBase::kTagPrice)->getString(), c.price);
        }
        EXPECT_EQ(child(cell, StoreTableViewBase::kTagDiamond)->isVisible(), c.diamond);
        EXPECT_TRUE(child(cell, StoreTableViewBase::kTagPicture)->isVisible());
        EXPECT_EQ(child(cell, StoreTableViewBase::kTagRing)->getColor(), kGuiColor1);
        EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagPicture)->getScale(), 1.0f);
    }
}

// The balance must reach the price: 10 buys an item of 10, 9 is refused and left untouched, and 25
// leaves 15. The "--" of skin004 reads as 0, so an empty purse is enough for it.
TEST_F(StoreTableViewTest, PurchaseNeedsTheWholePriceAndRecordsTheOwnershipId) {
    const struct {
        const char* key;
        int balance;
        bool bought;
        int left;
    } cases[] = {{"skin002", 10, true, 0},
                 {"skin002", 9, false, 9},
                 {"skin002", 25, true, 15},
                 {"skin004", 0, true, 0}};  // no price: free for the taking
    observe(NotificationNames::kDiamondsCountChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.balance));
        GameSaveData* save = GameSaveData::getInstance();
        // Each case starts from a fresh save. Otherwise skin002 would still be owned from the
        // first case, and the touch with 9 diamonds would choose it instead of refusing.
        save->resetData();
        save->setDiamonds(c.balance);
        // posted() accumulates over the cases, so the difference is checked. The count is taken
        // after setDiamonds, which keeps posts caused by the setup out of it.
        const auto postedBefore =
            std::count(posted().begin(), posted().end(), NotificationNames::kDiamondsCountChanged);
        auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
        touchRow(store, c.key);
        EXPECT_EQ(save->getDiamonds(), c.left);
        const std::string id = StoreTableViewBase::ownershipIdFor(c.key);
        EXPECT_EQ(save->isOwnedProduct(id), c.bought);
        EXPECT_EQ(store->isPurchaseRunning(), c.bought);
        EXPECT_EQ(std::count(posted().begin(), posted().end(), NotificationNames::kDiamondsCountChanged) -
                      postedBefore,
                  c.bought ? 1 : 0);
        if (c.bought) {
            // Spent and owned on disk before the animation has run.
            eng::RefPtr<GameSaveData> fromFile(GameSaveData::createFromFile());
            EXPECT_TRUE(fromFile->isOwnedProduct(id));
            EXPECT_EQ(fromFile->getDiamonds(), c.left);
            finishAnimation(store);
            // The choice is tested after the animation, because buying records the ownership at
            // the touch and makes the skin active at the end.
            EXPECT_EQ(save->getActiveSkin(true), c.key);
        } else {
            EXPECT_NE(save->getActiveSkin(true), c.key);
        }
        // A refusal says why, for a moment; a purchase says nothing.
        EXPECT_EQ(store->getMessage(), c.bought ? "" : StoreTableViewBase::kNotEnoughDiamonds);
        if (!c.bought) {
            const eng::Node* price = child(cellFor(store, c.key), StoreTableViewBase::kTagPrice);
            EXPECT_GT(price->getNumberOfRunningActions(), 0u);  // it shakes
            // Steps through the time the message stays up, at 60 frames a second, plus two spare
            // frames so that rounding cannot end the wait just before it disappears.
            step(static_cast<unsigned>(StoreListBase::kMessageSeconds * 60.0f) + 2);
            EXPECT_EQ(store->getMessage(), "");
            EXPECT_FLOAT_EQ(price->getPositionX(), 30.0f);  // back at rest
        }
        // Takes the store out of the scene before the next case resets the save and builds its
        // own.
        store->removeFromParent();
    }
}

TEST_F(StoreTableViewTest, APurchaseIsOneWriteHoldingTheSpentDiamondsAndTheOwnedItem) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setDiamonds(25);
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    // Lets the write caused by setDiamonds finish first, so that it is counted in the number
    // before the touch and not mistaken for the purchase.
    GameSaveData::getInstance()->waitForPendingSaves();
    const std::size_t before = env().host().writes().size();
    touchRow(store, "skin002");
    const std::vector<std::string> writes = env().host().writes();
    // A process killed at any write leaves a file with both halves or neither.
    ASSERT_EQ(writes.size(), before + 1);
    Json::Value envelope;
    Json::Value content;
    ASSERT_TRUE(Json::Reader().parse(writes.back(), envelope, false));
    // The envelope holds its data as a string that is itself JSON, so it takes a second parse to
    // reach the counter. The purchase leaves 25 - 10 = 15.
    ASSERT_TRUE(Json::Reader().parse(envelope["data"].asString(), content, false));
    EXPECT_EQ(content["progressData"]["diamondsCounter"].asInt(), 15);
    EXPECT_NE(envelope["data"].asString().find(StoreTableViewBase::ownershipIdFor("skin002")),
              std::string::npos);
}

// A price of -5 passes a plain "balance is at least the price" test, and subtracting it would
// raise 7 diamonds to 12. The store must refuse it, leaving balance and ownership alone.
TEST_F(StoreTableViewTest, ANegativePriceHandsOutNoDiamonds) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setDiamonds(7);
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(R"({
        "skin009": {"icon": "icon_skin001.png", "name": "Odd", "cost_type": 3, "cost_diamonds": -5, "sorting": 1}})")));
    touchRow(store, "skin009");
    EXPECT_EQ(save->getDiamonds(), 7);
    EXPECT_FALSE(save->isOwnedProduct(StoreTableViewBase::ownershipIdFor("skin009")));
    EXPECT_FALSE(store->isPurchaseRunning());
}

TEST_F(StoreTableViewTest, PurchaseCountsThePriceDownThenBouncesSlidesAndChooses) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setDiamonds(10);
    HomeGui* screen = home(true);
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, screen, parse(kShopSkins)));
    eng::ui::TableViewCell* cell = cellFor(store, "skin002");
    ASSERT_NE(cell, nullptr);
    auto* price = child<eng::Label>(cell, StoreTableViewBase::kTagPrice);
    auto* lock = child<eng::Sprite>(cell, StoreTableViewBase::kTagLock);
    eng::Node* picture = child(cell, StoreTableViewBase::kTagPicture);
    // The resting places are noted before the touch, because the animation moves these nodes and
    // has to put them back for the cell's next use.
    const eng::Point2 priceAt = price->getPosition();
    const eng::Point2 lockAt = lock->getPosition();
    observe(NotificationNames::kSnakeSkinChanged);

    touchRow(store, "skin002");
    // Touches on the list and the button that leads to this store are both off while the purchase
    // runs, and both are checked to be on again once it ends.
    EXPECT_FALSE(store->getTableView()->isTouchEnabled());
    EXPECT_FALSE(screen->getSkinsButton()->isEnabled());

    // Millisecond frames: every count is seen, at the time it is due.
    std::vector<std::string> counts;
    std::vector<int> shownAtMs;
    int ms = 0;
    eng::HeadlessLoop::runUntil(
        [&] {
            ++ms;
            // A new entry is added when the text differs from the last one seen, so counts lists
            // each number once with the millisecond at which it first appeared.
            if (counts.empty() || counts.back() != price->getString()) {
                counts.push_back(price->getString());
                shownAtMs.push_back(ms);
            }
            return price->getString() == "0";
        },
        1000, 0.001f);
    // The price as it was before the first frame, then one count per step.
    const std::vector<std::string> expected = {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"};
    EXPECT_EQ(counts, expected);
    // A number stays up for twice its value in milliseconds: "9" for 2 * (11 - 2) = 18, and "1"
    // for 2 * (11 - 10) = 2. The loop starts at 2 because the first entry marks the start of
    // sampling, not a step. The tolerance of 1 covers one frame.
    for (std::size_t i = 2; i < shownAtMs.size(); ++i) {
        EXPECT_NEAR(shownAtMs[i] - shownAtMs[i - 1], 2 * static_cast<int>(11 - i), 1) << counts[i];
    }
    EXPECT_EQ(lock->getTexture(), textureOf("icon_unlock.png"));
    // The countdown is over and the lock shows open, yet the skin is not active, so no change may
    // have been announced.
    EXPECT_TRUE(posted().empty());

    float peak = 0.0f;
    eng::HeadlessLoop::runUntil(
        [&] {
            peak = std::max(peak, picture->getScale());
            return !store->isPurchaseRunning();
        },
        600);
    // The bounce goes to 1.2 times the resting scale. The tolerance is there because the peak can
    // fall between two frames.
    EXPECT_NEAR(peak, 1.2f, 0.02f);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
    EXPECT_TRUE(store->getTableView()->isTouchEnabled());
    EXPECT_TRUE(screen->getSkinsButton()->isEnabled());
    EXPECT_EQ(save->getActiveSkin(true), "skin002");
    EXPECT_FALSE(save->getActiveSkinRandomColor(true));  // "skin002" has no colours
    EXPECT_EQ(posted(), std::vector<std::string>{NotificationNames::kSnakeSkinChanged});
    EXPECT_EQ(price->getPosition(), priceAt);
    EXPECT_EQ(lock->getPosition(), lockAt);
    // The lock picture goes back to the closed one although the row is now open and hides it, so
    // that the cell can later serve a locked row.
    EXPECT_EQ(lock->getTexture(), textureOf("icon_lock.png"));
    ASSERT_NE(cellFor(store, "skin002"), nullptr);
    EXPECT_FALSE(child(cellFor(store, "skin002"), StoreTableViewBase::kTagLock)->isVisible());
}

// The two stores slide the price to opposite sides, skins to the left and worlds to the right.
// Multiplying by the direction makes both distances positive, so one maximum serves both.
TEST_F(StoreTableViewTest, PurchaseSlidesThePriceAwayByHalfTheVisibleWidth) {
    GameSaveData::getInstance()->setDiamonds(10);
    const float half = eng::Director::getInstance()->getVisibleSize().width / 2.0f;
    const struct {
        bool worlds;
        const char* key;
        float direction;
    } cases[] = {{false, "skin002", -1.0f}, {true, "bg002", 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        HomeGui* screen = home(true);
        // The cast gives the conditional a common type, since pointers to the two store classes do
        // not convert to each other.
        StoreTableViewBase* store =
            c.worlds ? static_cast<StoreTableViewBase*>(
                           addStore(TestWorlds::create({284.0f, 400.0f}, screen, parse(kShopWorlds))))
                     : addStore(TestSkins::create({284.0f, 400.0f}, screen, parse(kShopSkins)));
        eng::ui::TableViewCell* cell = cellFor(store, c.key);
        eng::Node* price = child(cell, StoreTableViewBase::kTagPrice);
        const float from = price->getPositionX();
        touchRow(store, c.key);
        float farthest = 0.0f;
        // Frames of a millisecond sample the slide finely enough to catch its far end within half
        // a unit.
        eng::HeadlessLoop::runUntil(
            [&] {
                farthest = std::max(farthest, (price->getPositionX() - from) * c.direction);
                return !store->isPurchaseRunning();
            },
            3000, 0.001f);
        EXPECT_NEAR(farthest, half, 0.5f);
        EXPECT_FLOAT_EQ(price->getPositionX(), from);
        store->removeFromParent();
        // The first purchase spent the 10 diamonds, so the balance is refilled for the world.
        GameSaveData::getInstance()->setDiamonds(10);
    }
}

// Paying and owning happen at the touch, choosing at the end of the animation. Leaving in between
// must therefore keep the purchase and the previous skin.
TEST_F(StoreTableViewTest, LeavingDuringAPurchaseKeepsTheSkinBoughtButNotChosen) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setDiamonds(10);
    save->setActiveSkin("skin003", true);
    eng::RefPtr<TestSkins> store(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    scene()->addChild(store.get());
    touchRow(store.get(), "skin002");
    step(3);
    store->removeFromParent();
    // Drops the test's own reference after the scene's, so the store can go away in the middle of
    // its animation. The 120 steps that follow give a callback left behind the time to run and be
    // noticed.
    store = nullptr;
    step(120);
    EXPECT_EQ(save->getDiamonds(), 0);
    EXPECT_TRUE(save->isOwnedProduct(StoreTableViewBase::ownershipIdFor("skin002")));
    EXPECT_EQ(save->getActiveSkin(true), "skin003");
}

// In this mode pictures rest at 0.55, and the bounce is relative to that: 0.55 * 1.2 = 0.66. A
// bounce with fixed values would leave the picture at the wrong size.
TEST_F(StoreTableViewTest, CellsModePicturesRestAtTheSmallerScaleAndBounceFromIt) {
    GameSaveData::getInstance()->setDiamonds(10);
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(false), parse(kShopSkins)));
    for (const Row& row : store->getRows()) {
        EXPECT_FLOAT_EQ(child(cellFor(store, row.key), StoreTableViewBase::kTagPicture)->getScale(), 0.55f)
            << row.key;
    }
    eng::Node* picture = child(cellFor(store, "skin002"), StoreTableViewBase::kTagPicture);
    touchRow(store, "skin002");
    float peak = 0.0f;
    eng::HeadlessLoop::runUntil(
        [&] {
            peak = std::max(peak, picture->getScale());
            return !store->isPurchaseRunning();
        },
        600);
    EXPECT_NEAR(peak, 0.66f, 0.01f);
    EXPECT_FLOAT_EQ(picture->getScale(), 0.55f);
}

TEST_F(StoreTableViewTest, ChoosingAnOpenSkinSetsTheRandomFlagAndPostsEvenWhenActive) {
    GameSaveData* save = GameSaveData::getInstance();
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    observe(NotificationNames::kSnakeSkinChanged);
    for (const char* key : {"skin005", "skin005", "skin003"}) {
        // Switches the flag off before each touch, so that finding it on afterwards proves the
        // touch set it. The repeated "skin005" covers touching a skin that is already active.
        save->setActiveSkinRandomColor(false, true);
        touchRow(store, key);
        EXPECT_EQ(save->getActiveSkin(true), key);
        EXPECT_TRUE(save->getActiveSkinRandomColor(true)) << key;
    }
    EXPECT_EQ(posted().size(), 3u);
    // A locked row of a cost type other than diamonds is never chosen.
    store->setCatalogue(parse(R"({"odd": {"cost_type": 4, "sorting": 1}})"));
    store->reloadMenuData(nullptr);
    touchRow(store, "odd");
    EXPECT_EQ(save->getActiveSkin(true), "skin003");
    EXPECT_EQ(posted().size(), 3u);
}

// Counterpart to the purchase of skin002, which has no colours and ends with the flag off. The
// flag is cleared first, so the purchase itself must turn it on.
TEST_F(StoreTableViewTest, BuyingASkinWithColoursTurnsTheRandomColourOn) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setDiamonds(5);
    save->setActiveSkinRandomColor(false, true);
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    touchRow(store, "skin001");
    finishAnimation(store);
    EXPECT_EQ(save->getActiveSkin(true), "skin001");
    EXPECT_TRUE(save->getActiveSkinRandomColor(true));
}

TEST_F(StoreTableViewTest, SkinRowsFollowTheWorldsTint) {
    auto* store = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    GameSaveData::getInstance()->setActiveBackgroundSkin("bg002", true);
    // The open store refreshes its tint on this notification, so cells looked up afterwards carry
    // the colours of bg002.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kWorldSkinChanged);
    EXPECT_EQ(child(cellFor(store, "skin003"), StoreTableViewBase::kTagRing)->getColor(), kGuiColor2);
    EXPECT_EQ(child(cellFor(store, "skin003"), StoreTableViewBase::kTagName)->getColor(),
              TextInk::readableOn(kGuiColor2, StoreListBase::kCardColor));
}

// Ownership is stored once for both modes, the active world per mode. Buying bg002 on the snake
// screen leaves the other mode on bg001, while a store opened there already shows bg002 without a
// lock.
TEST_F(StoreTableViewTest, AWorldBoughtInOneModeIsOwnedInBothButActiveOnlyInThatMode) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setDiamonds(10);
    save->setActiveBackgroundSkin("bg001", false);
    HomeGui* snakeHome = home(true);
    auto* store = addStore(TestWorlds::create({284.0f, 400.0f}, snakeHome, parse(kShopWorlds)));
    observe(NotificationNames::kWorldSkinChanged);
    touchRow(store, "bg002");
    EXPECT_FALSE(snakeHome->getWorldsButton()->isEnabled());
    finishAnimation(store);
    EXPECT_TRUE(snakeHome->getWorldsButton()->isEnabled());
    EXPECT_EQ(save->getActiveBackgroundSkin(true), "bg002");
    EXPECT_EQ(save->getActiveBackgroundSkin(false), "bg001");
    EXPECT_EQ(save->getDiamonds(), 0);
    EXPECT_EQ(posted(), std::vector<std::string>{NotificationNames::kWorldSkinChanged});

    auto* cellsStore = addStore(TestWorlds::create({284.0f, 400.0f}, home(false), parse(kShopWorlds)));
    const auto& rows = cellsStore->getRows();
    ASSERT_EQ(rows.size(), 2u);
    // bg002 has the higher sorting value of the two, so it is the second row.
    EXPECT_TRUE(rows[1].unlocked);
    EXPECT_EQ(rows[1].ownershipId, StoreTableViewBase::ownershipIdFor("bg002"));
    EXPECT_FALSE(child(cellFor(cellsStore, "bg002"), StoreTableViewBase::kTagLock)->isVisible());
}

// Touching the active world twice must give two posts, so a choice is announced even if nothing
// changes. The random colour flag belongs to the skin and has to survive a change of world.
TEST_F(StoreTableViewTest, ChoosingTheActiveWorldAgainStillPosts) {
    GameSaveData* save = GameSaveData::getInstance();
    save->setActiveBackgroundSkin("bg001", true);
    const bool random = save->getActiveSkinRandomColor(true);
    auto* store = addStore(TestWorlds::create({284.0f, 400.0f}, home(true), parse(kShopWorlds)));
    observe(NotificationNames::kWorldSkinChanged);
    touchRow(store, "bg001");
    touchRow(store, "bg001");
    EXPECT_EQ(posted().size(), 2u);
    EXPECT_EQ(save->getActiveBackgroundSkin(true), "bg001");
    EXPECT_EQ(save->getActiveSkinRandomColor(true), random);
}

// Worlds place price and lock at the right edge and the picture left of the centre, skins the
// other way round. It is not an exact mirror image: the price sits 35 from the edge here and 30
// there, the lock 75 and 65. Names are anchored at opposite ends to match.
TEST_F(StoreTableViewTest, WorldCellsMirrorTheSkinCells) {
    auto* worlds = addStore(TestWorlds::create({284.0f, 400.0f}, home(true), parse(kShopWorlds)));
    eng::ui::TableViewCell* cell = cellFor(worlds, "bg002");
    ASSERT_NE(cell, nullptr);
    const float cw = 284.0f;
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagPrice)->getPositionX(), cw - 35.0f);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagLock)->getPositionX(), cw - 75.0f);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagPicture)->getPositionX(), cw / 2.0f - 100.0f);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagDiamond)->getPositionX(), cw - 35.0f + 0.05f * cw);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagName)->getAnchorPoint().x, 0.0f);

    auto* skins = addStore(TestSkins::create({284.0f, 400.0f}, home(true), parse(kShopSkins)));
    cell = cellFor(skins, "skin002");
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagPrice)->getPositionX(), 30.0f);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagLock)->getPositionX(), 65.0f);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagPicture)->getPositionX(), cw / 2.0f + 100.0f);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagDiamond)->getPositionX(), 30.0f - 0.05f * cw);
    EXPECT_FLOAT_EQ(child(cell, StoreTableViewBase::kTagName)->getAnchorPoint().x, 1.0f);
}

TEST_F(StoreTableViewTest, OnALandscapeScreenTheDiamondStaysBesideItsPriceOnTheScreen) {
    // The rows of a landscape screen are as wide as the screen.
    const float cw = 722.84f;
    // The gap comes from a width of 284.4, not from the row. Taking 5 percent of 722.84 would give
    // 36.14 and put the skins' diamond at 30 - 36.14, left of the row, whereas 14.22 places it at
    // 15.78.
    const float gap = 0.05f * 284.4f;
    auto* skins = addStore(TestSkins::create({cw, 300.0f}, home(true), parse(kShopSkins)));
    auto* worlds = addStore(TestWorlds::create({cw, 300.0f}, home(true), parse(kShopWorlds)));
    const struct {
        eng::ui::TableViewCell* cell;
        float diamondX;
    } cases[] = {{cellFor(skins, "skin002"), 30.0f - gap}, {cellFor(worlds, "bg002"), cw - 35.0f + gap}};
    for (const auto& c : cases) {
        ASSERT_NE(c.cell, nullptr);
        const eng::Node* diamond = child(c.cell, StoreTableViewBase::kTagDiamond);
        EXPECT_FLOAT_EQ(diamond->getPositionX(), c.diamondX);
        // The whole icon lies within the row.
        const eng::Rect box = diamond->getBoundingBox();
        EXPECT_GE(box.minX(), 0.0f);
        EXPECT_LE(box.maxX(), cw);
    }
}

// The filler may get a cell that showed a locked row before, so the price and the diamond have to
// be cleared explicitly.
TEST_F(StoreTableViewTest, AFillerReusingALockedRowsCellShowsNoPrice) {
    // Rows filling the area first, so the top cell is a locked, priced row.
    Json::Value many;
    for (int i = 0; i < 7; ++i) {
        Json::Value record;
        record["cost_type"] = 3;
        record["cost_diamonds"] = 40;
        record["sorting"] = i;
        many["w" + std::to_string(i)] = record;
    }
    auto* store = addStore(TestWorlds::create({284.0f, 400.0f}, home(true), many));
    // Seven rows of 65 make 455 units, more than the 400 available, so there is no filler. The top
    // cell spans 390 to 455 and is partly in view, so it exists and can be reused after the
    // reload.
    ASSERT_EQ(store->getTableView()->getNumberOfCells(), 7u);
    store->setCatalogue(parse(kShopWorlds));
    store->reloadMenuData(nullptr);
    ASSERT_EQ(store->getTableView()->getNumberOfCells(), 3u);
    eng::ui::TableViewCell* filler = store->getTableView()->cellAtIndex(0);
    ASSERT_NE(filler, nullptr);
    auto* price = child<eng::Label>(filler, StoreTableViewBase::kTagPrice);
    EXPECT_FALSE(price->isVisible());
    EXPECT_EQ(price->getString(), "");
    EXPECT_FALSE(child(filler, StoreTableViewBase::kTagDiamond)->isVisible());
}

// Uses the real store classes, whose own readCatalogue supplies the rows, where the other tests
// replace it or call the static helpers. The counts are compared with GameData, so they follow
// changes to the catalogues.
TEST_F(StoreTableViewTest, TheGamesOwnStoresListTheGamesCatalogues) {
    HomeGui* screen = home(true);
    // These stores are not added to a scene, so the RefPtr is what keeps them alive for the
    // checks.
    eng::RefPtr<SkinsStoreTableView> skins(SkinsStoreTableView::createWithSize({284.0f, 300.0f}, screen));
    eng::RefPtr<WorldStoreTableView> worlds(WorldStoreTableView::createWithSize({284.0f, 300.0f}, screen));
    ASSERT_TRUE(skins);
    ASSERT_TRUE(worlds);
    EXPECT_EQ(skins->getRows().size(), GameData::getInstance()->getSkinsData(true).size());
    EXPECT_EQ(worlds->getRows().size(), GameData::getInstance()->getBackgroundSkinsData().size());
    EXPECT_FLOAT_EQ(skins->getRowHeight(), 65.0f);
    EXPECT_EQ(skins->getHomeGui(), screen);
}

}  // namespace
}  // namespace frontend_test
