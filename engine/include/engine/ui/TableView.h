#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/RefVector.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Widget.h"

namespace eng {
class ClippingNode;
}  // namespace eng

namespace eng::ui {

class TableViewDataSource;
class TableViewDelegate;

/// A vertically scrolling list of cells of varying heights, filled by a data
/// source and reporting touched cells to a delegate.
///
/// The view is the table's content rectangle (anchor (0, 0)); cells live in
/// a container whose position is the content offset. Offset (0, 0) puts the
/// container's bottom edge on the view's bottom edge, so a list taller than
/// its view shows its bottom end; scrolling up to the top end takes the
/// offset down to `minContainerOffset()`. Only cells that intersect the view
/// exist; the rest wait on a free list for `dequeueCell`.
///
/// A touch that moves less than `kDragThreshold` before it is released
/// touches the cell under it; a longer one scrolls the list, which then
/// glides on and, when bounceable, springs back from past its ends. The
/// scroll wheel turned over the view scrolls it too, while it takes touches.
/// Drawing is clipped to the view.
class TableView : public Widget {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    /// Design units a touch must travel before it scrolls instead of touching a cell.
    static constexpr float kDragThreshold = 7.0f;

    /// `dataSource` is not owned and must outlive the table's use.
    static TableView* create(TableViewDataSource* dataSource, Size2 viewSize);

    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    [[nodiscard]] TableViewDataSource* getDataSource() const { return m_dataSource; }
    /// Not owned.
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    [[nodiscard]] TableViewDelegate* getDelegate() const { return m_delegate; }

    /// TopDown puts cell 0 at the top of the content; BottomUp (the default) at the bottom.
    void setVerticalFillOrder(VerticalFillOrder order);
    [[nodiscard]] VerticalFillOrder getVerticalFillOrder() const { return m_fillOrder; }
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    [[nodiscard]] bool isBounceable() const { return m_bounceable; }
    void setClippingToBounds(bool clipping);
    [[nodiscard]] bool isClippingToBounds() const { return m_clipping; }

    void setViewSize(Size2 size) { setContentSize(size); }
    [[nodiscard]] Size2 getViewSize() const { return getContentSize(); }

    /// Asks the data source again for the count and sizes, and refills the
    /// visible cells; every cell in use goes back to the free list first.
    void reloadData();
    /// Lets go of every cell, in use or free, so that the next refill builds
    /// new ones: for a data source whose cells were built for another width.
    /// The visible cells are asked for again at once.
    void discardCells();
    /// A free cell, or null. The caller refills it and hands it back from
    /// `tableCellAtIndex`.
    [[nodiscard]] TableViewCell* dequeueCell();
    /// The cell showing `idx`, or null when that index is not in view.
    [[nodiscard]] TableViewCell* cellAtIndex(std::size_t idx) const;
    /// Asks the data source for the cell of `idx` again, if it is in view.
    void updateCellAtIndex(std::size_t idx);
    [[nodiscard]] std::size_t getNumberOfCells() const { return m_cellCount; }

    /// Moves the content at once (stopping any glide) or, when animated, over
    /// `kScrollAnimationSeconds`.
    void setContentOffset(Point2 offset, bool animated = false);
    [[nodiscard]] Point2 getContentOffset() const;
    /// Scrolls by `distance` design units, animated and held inside the ends;
    /// a positive distance shows what lies above. A scroll that starts while
    /// another is animating continues from where that one was going, so quick
    /// wheel notches add up.
    void scrollBy(float distance);
    /// Design units one notch of the scroll wheel moves the list when the wheel
    /// turns over it.
    static constexpr float kWheelStepDistance = 48.0f;
    /// The offsets that show the top end (min) and the bottom end (max) of the content.
    [[nodiscard]] Point2 minContainerOffset() const;
    [[nodiscard]] Point2 maxContainerOffset() const;
    [[nodiscard]] Node* getContainer() const { return m_container; }
    /// The container's size: the view's width by the sum of the cell heights.
    [[nodiscard]] Size2 getContentSizeOfContainer() const;

    [[nodiscard]] bool isDragging() const { return m_dragging; }
    /// The content is gliding, springing back or animating to an offset.
    [[nodiscard]] bool isScrolling() const { return m_motion != Motion::None; }

    static constexpr float kScrollAnimationSeconds = 0.2f;

    void setEnabled(bool enabled) override;
    void setTouchEnabled(bool enabled) override;
    void setContentSize(Size2 size) override;
    void onExit() override;

    bool init(TableViewDataSource* dataSource, Size2 viewSize);

    TableView() = default;
    ~TableView() override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    enum class Motion { None, Glide, Spring, Animate };

    void computeCellOffsets();
    /// Container-space bottom edge of cell `idx`.
    [[nodiscard]] float cellY(std::size_t idx) const;
    [[nodiscard]] float cellHeight(std::size_t idx) const;
    void refreshVisibleCells();
    void placeCell(std::size_t idx);
    void freeCell(TableViewCell* cell);
    [[nodiscard]] TableViewCell* cellAtContainerPoint(Point2 point) const;
    void moveContainerTo(float y);
    [[nodiscard]] float clampedY(float y) const;
    void startMotion(Motion motion);
    void stepMotion(float dt);
    void unhighlightTouchedCell();
    /// Forgets the touch in progress, as if it had been cancelled.
    void dropTouch();
    void updateClipRect();

    TableViewDataSource* m_dataSource = nullptr;  // not owned
    TableViewDelegate* m_delegate = nullptr;      // not owned
    RefPtr<ClippingNode> m_clip;
    RefPtr<Node> m_container;
    RefVector<TableViewCell> m_cellsUsed;
    RefVector<TableViewCell> m_cellsFree;
    std::vector<float> m_cellOffsets;  // distance of each cell's start from the fill origin
    std::size_t m_cellCount = 0;

    VerticalFillOrder m_fillOrder = VerticalFillOrder::BottomUp;
    bool m_bounceable = true;
    bool m_clipping = true;

    bool m_touchDown = false;
    bool m_dragging = false;
    int m_touchId = -1;
    RefPtr<TableViewCell> m_touchedCell;
    float m_velocity = 0.0f;
    Motion m_motion = Motion::None;
    float m_animateFrom = 0.0f;
    float m_animateTo = 0.0f;
    float m_animateElapsed = 0.0f;
};

}  // namespace eng::ui
