/*
 * Drives a table view in a scene with touches, wheel events and stepped frames, then checks which
 * cells exist, where they sit and what the offset becomes. Rows is data source and delegate in
 * one, so the object that supplies the heights also collects the touched indices. The tests call
 * makeTable before anything else on the table; it adds the table to the scene, loads it and sets
 * the offset to zero. Zero shows the bottom end of the list, and a negative minimum shows the top.
 * The last test draws through a recording renderer to see the clip rectangles.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "UiTestSupport.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerScroll.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng::ui::test {
namespace {

/// Rows of given heights; cells are reused through the free list when it has any.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Rows(std::vector<float> heights) : m_heights(std::move(heights)) {}

    std::size_t numberOfCellsInTableView(TableView*) override { return m_heights.size(); }
    // The index is not checked, so it must stay below the count returned above.
    Size2 tableCellSizeForIndex(TableView*, std::size_t idx) override { return {320.0f, m_heights[idx]}; }
    TableViewCell* tableCellAtIndex(TableView* table, std::size_t) override {
        TableViewCell* cell = table->dequeueCell();
        // Null means the free list had no cell to give. Only that path counts, so created shows
        // how many cells scrolling really cost.
        if (!cell) {
            cell = TableViewCell::create();
            ++created;
        }
        return cell;
    }
    // Indices are kept in the order of the touches, so a test can compare the sequence too.
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }

    // Changes the source alone; reloadData has to follow before the table works with the new
    // count.
    void setHeights(std::vector<float> heights) { m_heights = std::move(heights); }

    int created = 0;
    std::vector<std::size_t> touched;

private:
    std::vector<float> m_heights;
};

constexpr float kRow = 65.0f;
constexpr float kViewHeight = 300.0f;

/// A store-like list: filled from the top down, view 320 x 300 at the scene's origin.
class TableViewTest : public UiTest {
protected:
    TableView* makeTable(Rows& rows) {
        // The table is given the address of rows, so the caller's object has to stay in scope
        // while the table is in use.
        TableView* table = TableView::create(&rows, {320.0f, kViewHeight});
        table->setDelegate(&rows);
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
        scene()->addChild(table);
        table->reloadData();
        // Gives the tests a known start: row positions then equal view positions, because the
        // container is not shifted.
        table->setContentOffset({0.0f, 0.0f});
        return table;
    }

    static std::vector<std::size_t> cellsInView(const TableView* table) {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < table->getNumberOfCells(); ++i) {
            // cellAtIndex gives null for a row that has no live cell, so the result is the
            // ascending list of rows now built.
            if (table->cellAtIndex(i)) shown.push_back(i);
        }
        return shown;
    }

    static void drag(Point2 from, Point2 to, int steps = 10) {
        down(from);
        for (int i = 1; i <= steps; ++i) {
            // At the last step t is exactly 1, so the final move lands on the release point. A 60
            // unit drag in 10 steps moves 6 units at a time.
            float t = static_cast<float>(i) / static_cast<float>(steps);
            move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        up(to);
    }
};

TEST_F(TableViewTest, ShortListWithFillerPutsCellZeroOnTop) {
    // Three rows and a filler that takes the rest of the 300 units above them.
    Rows rows({kViewHeight - 3 * kRow, kRow, kRow, kRow});
    TableView* table = makeTable(rows);
    ASSERT_EQ(cellsInView(table), (std::vector<std::size_t>{0, 1, 2, 3}));
    // Each row sits on the heights of the rows after it: 65 + 65 + 65 = 195 for cell 0, then 130,
    // 65 and 0.
    const float expectedY[] = {195.0f, 130.0f, 65.0f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(table->cellAtIndex(i)->getPositionY(), expectedY[i]) << i;
        EXPECT_FLOAT_EQ(table->cellAtIndex(i)->getContentSize().height, i == 0 ? 105.0f : kRow) << i;
    }
}

TEST_F(TableViewTest, OffsetZeroShowsTheBottomEndAndMinOffsetTheTop) {
    Rows rows(std::vector<float>(20, kRow));
    TableView* table = makeTable(rows);
    // The rows total 1300 units and the view shows 0 to 300. Row 19 starts at 0 and row 15 at 260,
    // so row 15 is cut off at the top but still needs a cell.
    EXPECT_EQ(cellsInView(table), (std::vector<std::size_t>{15, 16, 17, 18, 19}));
    EXPECT_FLOAT_EQ(table->minContainerOffset().y, kViewHeight - 20 * kRow);
    table->setContentOffset(table->minContainerOffset());
    // The minimum is 300 - 1300 = -1000, which shows content from 1000 to 1300. Row 4 spans 975 to
    // 1040, so it is the lowest one partly in view.
    EXPECT_EQ(cellsInView(table), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST_F(TableViewTest, TheWheelOverTheViewScrollsItWithinItsEndsAndNothingElseHearsIt) {
    Rows rows(std::vector<float>(20, kRow));
    TableView* table = makeTable(rows);
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    int heardBehind = 0;
    EventListenerScroll* behind = EventListenerScroll::create();
    behind->onScroll = [&](Point2, float, Event*) { ++heardBehind; };
    // This listener stands behind the table and counts the wheel events that the table did not
    // keep for itself.
    events.addEventListenerWithFixedPriority(behind, 1);

    // Away from the user shows what lies above: the offset goes towards min.
    events.dispatchScroll({100.0f, 100.0f}, 1.0f);
    // The wheel moves the list over several frames, so the offset is read after the movement has
    // had time to finish.
    step(30);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -TableView::kWheelStepDistance);
    // Notches in quick succession add up.
    events.dispatchScroll({100.0f, 100.0f}, 1.0f);
    events.dispatchScroll({100.0f, 100.0f}, 1.0f);
    step(30);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, -3.0f * TableView::kWheelStepDistance);
    // A hundred notches at once ask for far more than the list has, so the offset has to stop
    // exactly at the minimum.
    events.dispatchScroll({100.0f, 100.0f}, 100.0f);
    step(30);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y);
    EXPECT_EQ(heardBehind, 0);

    // Outside the view, or while the list takes no touches, the wheel is someone else's.
    events.dispatchScroll({400.0f, 100.0f}, -1.0f);
    table->setTouchEnabled(false);
    events.dispatchScroll({100.0f, 100.0f}, -1.0f);
    step(30);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, table->minContainerOffset().y);
    EXPECT_EQ(heardBehind, 2);
    // The callback refers to the local counter, so the listener must be gone before the test
    // returns.
    events.removeEventListener(behind);
}

TEST_F(TableViewTest, ScrollingThroughReusesCells) {
    Rows rows(std::vector<float>(40, kRow));
    TableView* table = makeTable(rows);
    // Forty rows give a minimum of 300 - 2600 = -2300, so steps of 20 visit 116 offsets, both ends
    // included.
    for (float y = 0.0f; y >= table->minContainerOffset().y; y -= 20.0f) {
        table->setContentOffset({0.0f, y});
        // A 300 unit window can meet six rows of 65: 40 units into a row it shows 25 of it, four
        // whole rows (260) and 15 of a sixth.
        EXPECT_LE(table->getContainer()->getChildrenCount(), 6u);
    }
    EXPECT_LE(rows.created, 7);
}

TEST_F(TableViewTest, TapTouchesTheCellUnderIt) {
    Rows rows({kViewHeight - 3 * kRow, kRow, kRow, kRow});
    makeTable(rows);
    // The rows start at 0, 65, 130 and 195, so y 30 is in row 3, 140 in row 1 and 250 in the
    // filler, row 0. The tap at 350 is above the 300 unit view and adds nothing.
    tap({100.0f, 30.0f});   // bottom row
    tap({100.0f, 140.0f});  // top row
    tap({100.0f, 250.0f});  // filler
    tap({100.0f, 350.0f});  // above the view
    EXPECT_EQ(rows.touched, (std::vector<std::size_t>{3, 1, 0}));
}

TEST_F(TableViewTest, DragScrollsWithoutTouchingACell) {
    Rows rows(std::vector<float>(20, kRow));
    TableView* table = makeTable(rows);
    // Starts far from both ends, so that neither limit affects the 60 unit drag: -500 + 60 = -440.
    table->setContentOffset({0.0f, -500.0f});
    drag({100.0f, 100.0f}, {100.0f, 160.0f});
    EXPECT_TRUE(rows.touched.empty());
    EXPECT_NEAR(table->getContentOffset().y, -440.0f, 0.01f);
    step(120);
    EXPECT_FALSE(table->isScrolling());
    EXPECT_GT(table->getContentOffset().y, -440.0f);  // glided on after the release
    EXPECT_LE(table->getContentOffset().y, 0.0f);
}

TEST_F(TableViewTest, DraggedPastAnEndSpringsBack) {
    Rows rows(std::vector<float>(20, kRow));
    TableView* table = makeTable(rows);
    // Offset 0 is already the upper limit, so dragging up by 200 pulls the list beyond it.
    drag({100.0f, 50.0f}, {100.0f, 250.0f});
    EXPECT_GT(table->getContentOffset().y, 0.0f);
    step(120);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0.0f);
    EXPECT_FALSE(table->isScrolling());

    table->setBounceable(false);
    drag({100.0f, 50.0f}, {100.0f, 250.0f});
    // Without bounce the offset is held at the limit during the drag itself, so no frames are
    // stepped before the check.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0.0f);
}

TEST_F(TableViewTest, TouchesOffIgnoresTapsUntilOnAgain) {
    Rows rows({kViewHeight - kRow, kRow});
    TableView* table = makeTable(rows);
    table->setTouchEnabled(false);
    tap({100.0f, 30.0f});
    EXPECT_TRUE(rows.touched.empty());
    table->setTouchEnabled(true);
    tap({100.0f, 30.0f});
    EXPECT_EQ(rows.touched, (std::vector<std::size_t>{1}));
}

TEST_F(TableViewTest, TouchesTurnedOffMidPressDoNotBlockTheNextTouch) {
    Rows rows({kViewHeight - kRow, kRow});
    TableView* table = makeTable(rows);
    down({100.0f, 30.0f});
    table->setTouchEnabled(false);
    // The release arrives while touches are off. The single entry expected below shows that the
    // broken press counts as no tap and leaves no state that would swallow the next one.
    up({100.0f, 30.0f});
    table->setTouchEnabled(true);
    tap({100.0f, 30.0f});
    EXPECT_EQ(rows.touched, (std::vector<std::size_t>{1}));
}

TEST_F(TableViewTest, ReloadWithFewerRowsDropsTheOldCells) {
    // Six rows of 50 fill the 300 units exactly, so six cells are live before the reload.
    Rows rows(std::vector<float>(6, 50.0f));
    TableView* table = makeTable(rows);
    rows.setHeights({kViewHeight - kRow, kRow});
    table->reloadData();
    table->setContentOffset({0.0f, 0.0f});
    EXPECT_EQ(cellsInView(table), (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 2u);
    // Index 5 was valid before the reload and is now past the end; asking for it gives null.
    EXPECT_EQ(table->cellAtIndex(5), nullptr);
}

/// Records the clip rectangles the table asks for.
class ClipRecorder : public Renderer {
public:
    void beginFrame(RGBA8) override {}
    void endFrame() override {}
    Size2 getFrameSize() const override { return {320.0f, 480.0f}; }
    void drawTriangles(Texture&, std::span<const Vertex>, std::span<const std::uint32_t>) override {}
    void drawColoredTriangles(std::span<const Vertex>, std::span<const std::uint32_t>) override {}
    std::vector<std::optional<Rect>> clips;

protected:
    // An empty optional is recorded as well, since it marks the moment when clipping is lifted.
    void applyClipRect(const std::optional<Rect>& pixels) override { clips.push_back(pixels); }
};

TEST_F(TableViewTest, DrawingIsClippedToTheView) {
    Rows rows(std::vector<float>(20, kRow));
    TableView* table = makeTable(rows);
    table->setPosition(10.0f, 20.0f);
    table->setViewSize({100.0f, 50.0f});
    ClipRecorder renderer;
    Director::getInstance()->drawScene(renderer);
    // One call sets the clip before the cells are drawn and one lifts it afterwards; a missing
    // second call would leave later drawing cut to the table.
    ASSERT_EQ(renderer.clips.size(), 2u);
    ASSERT_TRUE(renderer.clips[0].has_value());
    // Frame pixels, origin top left: y 20..70 up from the bottom is 410..460 down from the top.
    const Rect clip = *renderer.clips[0];
    EXPECT_FLOAT_EQ(clip.origin.x, 10.0f);
    EXPECT_FLOAT_EQ(clip.origin.y, 410.0f);
    EXPECT_FLOAT_EQ(clip.size.width, 100.0f);
    EXPECT_FLOAT_EQ(clip.size.height, 50.0f);
    EXPECT_FALSE(renderer.clips[1].has_value());
}

}  // namespace
}  // namespace eng::ui::test
