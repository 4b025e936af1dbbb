/*
 * Shows a vertical list of cells inside a clipped view and creates or reuses cells only for the
 * rows in sight. Scrolling means moving one container node: drags, wheel steps and the timed
 * motions all end in moveContainerTo(), which recycles cells that left the view, asks the data
 * source for those that entered it, and then tells the delegate. Row positions come from running
 * height sums that reloadData() rebuilds, so a change in row count or height shows only after that
 * call. Touches either become a drag, which hands its speed to a glide and a spring, or end as a
 * tap on a cell.
 */
#include "engine/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerScroll.h"
#include "engine/input/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng::ui {
namespace {

// One key serves all motions, so there is a single scheduled step and m_motion decides what it
// does.
const char* const kMotionKey = "tableViewMotion";
// Per 1/60 s frame: how much of the glide speed is kept, and how much of the
// distance back to the end a spring covers.
constexpr float kGlideKeep = 0.95f;
constexpr float kGlideKeepOutside = 0.5f;
constexpr float kSpringPull = 0.25f;
// In container units per 1/60 s frame; a slower glide counts as finished.
constexpr float kStopSpeed = 0.5f;
constexpr float kStopDistance = 0.5f;
// Dragging past an end moves the content this much per unit of finger travel.
constexpr float kOverDragResistance = 0.5f;

}  // namespace

TableView* TableView::create(TableViewDataSource* dataSource, Size2 viewSize) {
    return createAutoreleased<TableView>(dataSource, viewSize);
}

bool TableView::init(TableViewDataSource* dataSource, Size2 viewSize) {
    if (!Widget::init()) return false;
    m_dataSource = dataSource;
    setAnchorPoint({0.0f, 0.0f});
    m_clip = ClippingNode::create();
    m_container = Node::create();
    if (!m_clip || !m_container) return false;
    // Cells fade and tint with the table.
    for (Node* node : {static_cast<Node*>(m_clip.get()), m_container.get()}) {
        node->setCascadeOpacityEnabled(true);
        node->setCascadeColorEnabled(true);
    }
    addChild(m_clip);
    m_clip->addChild(m_container);
    // Comes after the children exist, so that the clip rectangle and the container get their sizes
    // from it.
    setContentSize(viewSize);
    setTouchEnabled(true);
    EventListenerScroll* wheel = EventListenerScroll::create();
    wheel->onScroll = [this](Point2 at, float steps, Event* event) {
        // The wheel is ignored while a finger holds the table. The event is then not stopped and
        // can go on to other listeners.
        if (!acceptsTouchAt(at) || m_touchDown) return;
        scrollBy(steps * kWheelStepDistance);
        event->stopPropagation();
    };
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel, this);
    return true;
}

TableView::~TableView() = default;

void TableView::setContentSize(Size2 size) {
    Widget::setContentSize(size);
    updateClipRect();
    // The null test covers a call that arrives before init() has made the container.
    if (m_container) {
        m_container->setContentSize(getContentSizeOfContainer());
        refreshVisibleCells();
    }
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (m_fillOrder == order) return;
    // The height sums are measured from cell 0, so they hold for both orders and need no
    // recomputing.
    m_fillOrder = order;
    // Cells in use sit at the old order's places.
    for (TableViewCell* cell : m_cellsUsed.snapshot()) freeCell(cell);
    refreshVisibleCells();
}

void TableView::reloadData() {
    // Cells are freed before the sums are rebuilt, because a used cell could otherwise hold an
    // index beyond the new count. The loop runs over a snapshot since freeCell() changes
    // m_cellsUsed.
    for (TableViewCell* cell : m_cellsUsed.snapshot()) freeCell(cell);
    computeCellOffsets();
    m_container->setContentSize(getContentSizeOfContainer());
    refreshVisibleCells();
}

// Drops used and spare cells alike, so the data source finds nothing to dequeue and has to supply
// cells afresh. Row count and heights are not asked for again.
void TableView::discardCells() {
    // Done first, while the cell is still in the container, so the delegate gets its unhighlight
    // call before the cell is discarded.
    unhighlightTouchedCell();
    for (TableViewCell* cell : m_cellsUsed.snapshot()) m_container->removeChild(cell, true);
    m_cellsUsed.clear();
    m_cellsFree.clear();
    refreshVisibleCells();
}

// Returns null when there is no spare, which tells the data source to make a cell. The oldest
// spare goes first.
TableViewCell* TableView::dequeueCell() {
    if (m_cellsFree.empty()) return nullptr;
    TableViewCell* cell = m_cellsFree.front();
    // The caller gets the cell like a newly created one: autoreleased, kept
    // alive until it hands the cell back.
    cell->retain();
    cell->autorelease();
    m_cellsFree.erase(0);
    return cell;
}

TableViewCell* TableView::cellAtIndex(std::size_t idx) const {
    for (TableViewCell* cell : m_cellsUsed) {
        if (cell->getIdx() == idx) return cell;
    }
    return nullptr;
}

void TableView::updateCellAtIndex(std::size_t idx) {
    if (idx >= m_cellCount) return;
    if (TableViewCell* cell = cellAtIndex(idx)) {
        // Freed before placing, so the data source can dequeue this very cell again. A row out of
        // sight needs nothing, as it is requested when it scrolls in.
        freeCell(cell);
        placeCell(idx);
    }
}

// Only the vertical part is used, and it is not clamped here; scrollBy() clamps before calling.
void TableView::setContentOffset(Point2 offset, bool animated) {
    startMotion(Motion::None);
    if (animated) {
        m_animateFrom = m_container->getPositionY();
        m_animateTo = offset.y;
        m_animateElapsed = 0.0f;
        startMotion(Motion::Animate);
    } else {
        moveContainerTo(offset.y);
    }
}

Point2 TableView::getContentOffset() const { return m_container->getPosition(); }

void TableView::scrollBy(float distance) {
    // While an animation runs, the new distance is added to its goal, not to the current position.
    // Two quick calls of 30 from -100 therefore aim for -130 and then -160.
    const float from = m_motion == Motion::Animate ? m_animateTo : m_container->getPositionY();
    const float to = clampedY(from - distance);
    if (to == m_container->getPositionY() && m_motion != Motion::Animate) return;
    setContentOffset({0.0f, to}, true);
}

// Lowest y of the container. A view of 100 over content of 300 gives a range of -200 to 0. If
// content of 60 fits, both limits are equal: 40 for top-down, which puts it against the top, and 0
// for bottom-up. The minimum never exceeds the maximum, as std::clamp requires.
Point2 TableView::minContainerOffset() const {
    float slack = getViewSize().height - getContentSizeOfContainer().height;
    if (slack >= 0.0f && m_fillOrder == VerticalFillOrder::BottomUp) return {0.0f, 0.0f};
    return {0.0f, slack};
}

Point2 TableView::maxContainerOffset() const {
    float slack = getViewSize().height - getContentSizeOfContainer().height;
    if (slack > 0.0f && m_fillOrder == VerticalFillOrder::TopDown) return {0.0f, slack};
    return {0.0f, 0.0f};
}

Size2 TableView::getContentSizeOfContainer() const {
    float height = m_cellOffsets.empty() ? 0.0f : m_cellOffsets.back();
    return {getViewSize().width, height};
}

void TableView::setClippingToBounds(bool clipping) {
    m_clipping = clipping;
    updateClipRect();
}

void TableView::updateClipRect() {
    if (!m_clip) return;
    if (m_clipping) {
        m_clip->setClippingRect(Rect({0.0f, 0.0f}, getViewSize()));
    } else {
        m_clip->clearClippingRect();
    }
}

void TableView::onExit() {
    startMotion(Motion::None);
    unhighlightTouchedCell();
    m_touchDown = false;
    m_dragging = false;
    Widget::onExit();
}

void TableView::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    if (!enabled) dropTouch();
}

void TableView::setTouchEnabled(bool enabled) {
    Widget::setTouchEnabled(enabled);
    if (!enabled) dropTouch();
}

// Gives up the current touch without a tap or a glide. A drag may have left the content past an
// end, so a bounceable table springs back; if it is within range, the first spring step simply
// stops.
void TableView::dropTouch() {
    if (!m_touchDown) return;
    unhighlightTouchedCell();
    m_touchDown = false;
    bool wasDragging = std::exchange(m_dragging, false);
    if (wasDragging && m_bounceable) startMotion(Motion::Spring);
}

bool TableView::onTouchBegan(Touch* touch, Event* /*event*/) {
    // One finger at a time: further touches are declined until the first is over.
    if (m_touchDown || !acceptsTouchAt(touch->getLocation())) return false;
    m_touchDown = true;
    m_touchId = touch->getId();
    m_dragging = false;
    m_velocity = 0.0f;
    // Putting a finger down stops a running glide, spring or animation where it is.
    startMotion(Motion::None);
    m_touchedCell = cellAtContainerPoint(m_container->convertToNodeSpace(touch->getLocation()));
    if (m_touchedCell && m_delegate) m_delegate->tableCellHighlight(this, m_touchedCell);
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!m_touchDown || touch->getId() != m_touchId) return;
    // The delegate is called below and might release the table, so a reference is held until the
    // method returns.
    RefPtr<TableView> keepAlive(this);
    const Point2 now = convertToNodeSpace(touch->getLocation());
    Point2 previous = convertToNodeSpace(touch->getPreviousLocation());
    if (!m_dragging) {
        const Point2 start = convertToNodeSpace(touch->getStartLocation());
        if (now.distance(start) <= kDragThreshold) return;
        m_dragging = true;
        unhighlightTouchedCell();
        // The content catches up with the finger's travel below the threshold.
        previous = start;
    }
    // Positions are taken in the table's own space, not the container's, which moves along with
    // the finger.
    const float dy = now.y - previous.y;
    const float y = m_container->getPositionY();
    const bool outside = y + dy < minContainerOffset().y || y + dy > maxContainerOffset().y;
    float next = y + dy;
    // A bounceable table at its upper limit of 0 moves by 5 for a drag of 10; one that is not
    // bounceable stays at 0.
    if (outside) next = m_bounceable ? y + dy * kOverDragResistance : clampedY(next);
    // The distance really moved by the last touch event, after resistance. The glide takes it as
    // its speed per 1/60 s frame.
    m_velocity = next - y;
    moveContainerTo(next);
}

void TableView::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!m_touchDown || touch->getId() != m_touchId) return;
    RefPtr<TableView> keepAlive(this);
    m_touchDown = false;
    if (m_dragging) {
        m_dragging = false;
        // Also right for a release at rest: the first glide step finds the speed too low and
        // changes to the spring or stops.
        startMotion(Motion::Glide);
        return;
    }
    // Held locally because unhighlighting clears m_touchedCell.
    RefPtr<TableViewCell> cell = m_touchedCell;
    unhighlightTouchedCell();
    // The delegate's unhighlight call or a reload may have taken the cell out of the table. A tap
    // also needs the finger to lift over the cell it went down on.
    if (!cell || cell->getParent() != m_container.get()) return;
    if (cellAtContainerPoint(m_container->convertToNodeSpace(touch->getLocation())) != cell.get()) return;
    if (m_delegate) m_delegate->tableCellTouched(this, cell);
}

void TableView::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (!m_touchDown || touch->getId() != m_touchId) return;
    dropTouch();
    // Covers a touch that caught the content past an end without dragging it, where dropTouch()
    // starts no spring.
    if (clampedY(m_container->getPositionY()) != m_container->getPositionY()) startMotion(Motion::Spring);
}

void TableView::computeCellOffsets() {
    m_cellCount = m_dataSource ? m_dataSource->numberOfCellsInTableView(this) : 0;
    // One more element than there are cells: heights 40, 60 and 50 give 0, 40, 100, 150. The last
    // is the total, and without cells the single 0 remains.
    m_cellOffsets.assign(m_cellCount + 1, 0.0f);
    for (std::size_t i = 0; i < m_cellCount; ++i) {
        m_cellOffsets[i + 1] = m_cellOffsets[i] + m_dataSource->tableCellSizeForIndex(this, i).height;
    }
}

float TableView::cellHeight(std::size_t idx) const { return m_cellOffsets[idx + 1] - m_cellOffsets[idx]; }

// Bottom edge of a cell in the container. With heights 40, 60 and 50, cell 0 sits at 0 bottom-up
// and at 150 - 40 = 110 top-down.
float TableView::cellY(std::size_t idx) const {
    if (m_fillOrder == VerticalFillOrder::BottomUp) return m_cellOffsets[idx];
    return m_cellOffsets.back() - m_cellOffsets[idx + 1];
}

void TableView::refreshVisibleCells() {
    if (!m_container) return;
    if (!m_dataSource || m_cellCount == 0) {
        for (TableViewCell* cell : m_cellsUsed.snapshot()) freeCell(cell);
        return;
    }
    // The visible band of the container, measured from where cell 0 starts.
    const float viewBottom = -m_container->getPositionY();
    const float viewTop = viewBottom + getViewSize().height;
    const float total = m_cellOffsets.back();
    const bool bottomUp = m_fillOrder == VerticalFillOrder::BottomUp;
    // Top-down flips the band: with a total of 300, a view of 100 and the container at -200, the
    // view covers 200 to 300 from the bottom, which is 0 to 100 from cell 0.
    const float from = bottomUp ? viewBottom : total - viewTop;
    const float to = bottomUp ? viewTop : total - viewBottom;
    auto visible = [&](std::size_t idx) {
        return idx < m_cellCount && m_cellOffsets[idx + 1] > from && m_cellOffsets[idx] < to;
    };
    // Cells that left the view are freed before new ones are placed, so the data source can reuse
    // them in the same pass.
    for (TableViewCell* cell : m_cellsUsed.snapshot()) {
        if (!visible(cell->getIdx())) freeCell(cell);
    }
    for (std::size_t idx = 0; idx < m_cellCount; ++idx) {
        // With heights that are not negative the sums never fall, so no later cell can be visible.
        if (m_cellOffsets[idx] >= to) break;
        if (visible(idx) && !cellAtIndex(idx)) placeCell(idx);
    }
}

void TableView::placeCell(std::size_t idx) {
    TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx);
    // A cell already showing another row is refused, and this row stays empty.
    if (!cell || m_cellsUsed.contains(cell)) return;
    RefPtr<TableViewCell> keep(cell);
    // The data source may return a spare without dequeuing it; left in the list, it could be
    // handed out a second time.
    m_cellsFree.eraseObject(cell);
    cell->setIdx(idx);
    cell->setContentSize({getViewSize().width, cellHeight(idx)});
    cell->setPosition(0.0f, cellY(idx));
    if (cell->getParent() != m_container.get()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        m_container->addChild(cell);
    }
    m_cellsUsed.pushBack(cell);
}

void TableView::freeCell(TableViewCell* cell) {
    // Keeps the cell alive between leaving the used list and its parent and joining the spares.
    RefPtr<TableViewCell> keep(cell);
    m_cellsUsed.eraseObject(cell);
    // Kept without cleanup: whatever a cell runs goes on when it is reused.
    m_container->removeChild(cell, false);
    cell->reset();
    m_cellsFree.pushBack(cell);
}

TableViewCell* TableView::cellAtContainerPoint(Point2 point) const {
    for (TableViewCell* cell : m_cellsUsed) {
        // The lower edge belongs to the cell and the upper one does not, so a point on a shared
        // border hits only the upper cell.
        const float y = cellY(cell->getIdx());
        if (point.x >= 0.0f && point.x <= getViewSize().width && point.y >= y &&
            point.y < y + cellHeight(cell->getIdx())) {
            return cell;
        }
    }
    return nullptr;
}

void TableView::moveContainerTo(float y) {
    m_container->setPosition(0.0f, y);
    // Cells are brought up to date before the delegate is told, so cellAtIndex() already matches
    // the new position there.
    refreshVisibleCells();
    if (m_delegate) m_delegate->scrollViewDidScroll(this);
}

float TableView::clampedY(float y) const {
    return std::clamp(y, minContainerOffset().y, maxContainerOffset().y);
}

void TableView::startMotion(Motion motion) {
    m_motion = motion;
    if (motion == Motion::None) {
        unschedule(kMotionKey);
    } else if (!isScheduled(kMotionKey)) {
        schedule([this](float dt) { stepMotion(dt); }, kMotionKey);
    }
}

void TableView::stepMotion(float dt) {
    // Turns the time step into 1/60 s frames so motion hardly depends on the frame rate: at 1/30
    // s, frames is 2 and the glide keeps 0.95 squared, about 0.90, of its speed.
    const float frames = dt * 60.0f;
    const float y = m_container->getPositionY();
    const float target = clampedY(y);
    switch (m_motion) {
        case Motion::None:
            startMotion(Motion::None);
            break;
        case Motion::Glide: {
            const bool outside = target != y;
            if (outside && !m_bounceable) {
                moveContainerTo(target);
                startMotion(Motion::None);
                break;
            }
            m_velocity *= std::pow(outside ? kGlideKeepOutside : kGlideKeep, frames);
            if (std::fabs(m_velocity) < kStopSpeed) {
                startMotion(outside ? Motion::Spring : Motion::None);
                break;
            }
            moveContainerTo(y + m_velocity * frames);
            break;
        }
        case Motion::Spring: {
            if (std::fabs(target - y) < kStopDistance) {
                moveContainerTo(target);
                startMotion(Motion::None);
                break;
            }
            // From 40 past the end, one frame covers 10 and the next 7.5. The cap at 1 keeps a
            // long frame from overshooting.
            moveContainerTo(y + (target - y) * std::min(1.0f, kSpringPull * frames));
            break;
        }
        case Motion::Animate: {
            m_animateElapsed += dt;
            const float t = std::min(1.0f, m_animateElapsed / kScrollAnimationSeconds);
            // Starts fast and slows towards the goal: at half the time, three quarters of the way
            // is done.
            const float eased = 1.0f - (1.0f - t) * (1.0f - t);
            moveContainerTo(m_animateFrom + (m_animateTo - m_animateFrom) * eased);
            if (t >= 1.0f) startMotion(Motion::None);
            break;
        }
    }
}

void TableView::unhighlightTouchedCell() {
    // The member is emptied before the delegate is called, so a nested call finds no cell and each
    // highlight is undone only once.
    RefPtr<TableViewCell> cell = std::move(m_touchedCell);
    m_touchedCell = nullptr;
    if (cell && m_delegate) m_delegate->tableCellUnhighlight(this, cell);
}

}  // namespace eng::ui
