#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefVector.h"
#include "engine/scene/SchedulerTypes.h"

namespace eng {

class Action;
class PhysicsBody;
class Renderer;
class Touch;

/// The base of everything in the scene graph. A node has a transform relative
/// to its parent, retains its children, and is the target of schedules, actions
/// and scene-graph-priority touch listeners.
///
/// Coordinates: the world is in design units with the origin at the bottom
/// left; `position` is where the node's anchor point sits in its parent's space.
/// Rotation is in degrees, clockwise. Children with a lower local z-order draw
/// first; among equal z-orders the child added (or re-ordered) later draws above.
///
/// Schedules, actions and listeners of a node only run while the node is
/// running (inside the running scene); `cleanup` drops all of them, which
/// removal does by default.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();

    // ---- hierarchy ------------------------------------------------------------

    /// Adds at the child's own z-order (0 unless set), keeping its tag and name.
    /// Null adds nothing. A child that already has a parent, this node itself
    /// or an ancestor is a caller's fault (`misused`) and is not added.
    void addChild(Node* child);
    /// Adds at `localZOrder`, keeping the child's tag and name.
    void addChild(Node* child, int localZOrder);
    /// Adds at `localZOrder` and gives the child `tag`.
    void addChild(Node* child, int localZOrder, int tag);
    /// Adds at `localZOrder` and gives the child `name`.
    void addChild(Node* child, int localZOrder, const std::string& name);

    /// Detaches `child`; null does nothing, a node whose parent is another is
    /// a caller's fault (`misused`) and is left alone. With `cleanup` its actions,
    /// schedules and listeners, and those of its descendants, are dropped.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);

    /// Children in the order they were added; `sortAllChildren` puts them into
    /// drawing order.
    [[nodiscard]] const RefVector<Node>& getChildren() const { return m_children; }
    [[nodiscard]] std::size_t getChildrenCount() const { return m_children.size(); }
    /// Non-owning: the parent retains this node, not the other way round.
    [[nodiscard]] Node* getParent() const { return m_parent; }
    /// The first child with this tag or name, or null.
    [[nodiscard]] Node* getChildByTag(int tag) const;
    [[nodiscard]] Node* getChildByName(const std::string& name) const;

    void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return m_localZOrder; }
    /// Sorts children by (z-order, arrival) if anything changed since the last sort.
    void sortAllChildren();

    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    [[nodiscard]] const std::string& getName() const { return m_name; }

    // ---- geometry -------------------------------------------------------------

    /// With a physics body in a world, the body is moved there before the next step.
    void setPosition(Point2 position);
    void setPosition(float x, float y) { setPosition(Point2{x, y}); }
    [[nodiscard]] Point2 getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Point2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Point2{m_position.x, y}); }
    [[nodiscard]] float getPositionX() const { return m_position.x; }
    [[nodiscard]] float getPositionY() const { return m_position.y; }

    /// Normalised: (0, 0) bottom left, (1, 1) top right of the content. Default (0, 0).
    virtual void setAnchorPoint(Point2 anchor);
    [[nodiscard]] Point2 getAnchorPoint() const { return m_anchorPoint; }
    [[nodiscard]] Point2 getAnchorPointInPoints() const;
    /// When set, the position places the content's bottom-left corner (as for
    /// colour layers) while scale and rotation still pivot about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    [[nodiscard]] bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }

    virtual void setContentSize(Size2 size);
    [[nodiscard]] Size2 getContentSize() const { return m_contentSize; }

    void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX);
    void setScaleY(float scaleY);
    /// The x scale; meaningful as "the" scale when both are equal.
    [[nodiscard]] float getScale() const { return m_scaleX; }
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }

    /// Degrees, clockwise.
    void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return m_rotation; }

    /// Maps this node's local space (content origin at (0, 0)) to its parent's.
    [[nodiscard]] const AffineTransform& getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getParentToNodeTransform() const;
    /// Through every ancestor up to the root (the scene), into design units.
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
    [[nodiscard]] Point2 convertToNodeSpace(Point2 worldPoint) const;
    [[nodiscard]] Point2 convertToWorldSpace(Point2 nodePoint) const;
    /// Same as the above, but relative to the anchor point rather than the content origin.
    [[nodiscard]] Point2 convertToNodeSpaceAR(Point2 worldPoint) const;
    [[nodiscard]] Point2 convertToWorldSpaceAR(Point2 nodePoint) const;
    /// The touch's location in this node's local space.
    [[nodiscard]] Point2 convertTouchToNodeSpace(const Touch* touch) const;
    /// The content rectangle transformed into the parent's space (axis-aligned bounds).
    [[nodiscard]] Rect getBoundingBox() const;

    // ---- appearance -----------------------------------------------------------

    virtual void setVisible(bool visible) { m_visible = visible; }
    [[nodiscard]] bool isVisible() const { return m_visible; }

    virtual void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    [[nodiscard]] virtual std::uint8_t getOpacity() const { return m_opacity; }
    /// Own opacity times the displayed opacity of the parent, when the parent
    /// cascades; the chain stops at the first ancestor that does not.
    [[nodiscard]] std::uint8_t getDisplayedOpacity() const;
    virtual void setColor(RGB8 color) { m_color = color; }
    [[nodiscard]] virtual RGB8 getColor() const { return m_color; }
    /// Per channel, like the displayed opacity.
    [[nodiscard]] RGB8 getDisplayedColor() const;
    /// Whether this node's displayed opacity / colour multiplies into its children.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    [[nodiscard]] bool isCascadeColorEnabled() const { return m_cascadeColor; }

    /// Text shown by the runner's state dump for labels, buttons and text fields.
    [[nodiscard]] virtual std::optional<std::string> stateText() const { return std::nullopt; }

    // ---- drawing --------------------------------------------------------------

    /// Draws this node alone. `transform` maps local space to frame pixels.
    virtual void draw(Renderer& renderer, const AffineTransform& transform);
    /// Skips invisible nodes; otherwise sorts the children, visits those with
    /// z < 0, draws itself, then visits the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);

    // ---- physics --------------------------------------------------------------

    /// Retains `body` and attaches it here (a body attached to another node
    /// moves here); null detaches. See `PhysicsBody` for when it simulates.
    void setPhysicsBody(PhysicsBody* body);
    [[nodiscard]] PhysicsBody* getPhysicsBody() const { return m_physicsBody; }

    // ---- lifecycle ------------------------------------------------------------

    /// Called when the node (or an ancestor) joins the running scene; overrides
    /// must call the base. Children enter first, then the node resumes.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    /// The node pauses first, then its children exit.
    virtual void onExit();
    /// Drops actions, schedules and listeners of this node and all descendants.
    virtual void cleanup();
    [[nodiscard]] bool isRunning() const { return m_running; }
    /// Pauses / resumes this node's schedules, actions and listeners.
    void pause();
    void resume();

    // ---- scheduling -----------------------------------------------------------

    /// Calls `update(dt)` every frame, ordered by priority (lower first), then by
    /// when it was scheduled.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    /// Calls `callback` every `interval` seconds (0 = every frame), `repeat` + 1
    /// times (or forever), first after `delay`. Scheduling a key again only
    /// changes the interval of the running callback.
    void schedule(const SchedulerCallback& callback, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(const SchedulerCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    [[nodiscard]] bool isScheduled(const std::string& key) const;
    /// Timed callbacks and the per-frame update.
    void unscheduleAllCallbacks();

    // ---- actions --------------------------------------------------------------

    /// Starts `action` on this node and returns it. An action runs on one node
    /// only; null, or one that runs elsewhere, is a caller's fault (`misused`).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    [[nodiscard]] Action* getActionByTag(int tag) const;
    [[nodiscard]] std::size_t getNumberOfRunningActions() const;

    bool init() { return true; }

    // Public so that `createAutoreleased` and derived creation functions can
    // reach them; nodes are still only made through `create...` and freed by
    // their reference count.
    Node() = default;
    ~Node() override;

protected:
    /// Every `addChild` overload ends here; drawable containers may override it
    /// to refuse or track children (call the base to actually add). Returns
    /// whether the child was added.
    virtual bool addChildHelper(Node* child, int localZOrder);
    /// Transform from this node's local space to frame pixels, given the parent's.
    [[nodiscard]] AffineTransform worldTransformFor(const AffineTransform& parentTransform) const;
    void markTransformDirty() { m_transformDirty = true; }

private:
    void detachChild(Node* child, std::size_t index, bool cleanup);
    void setOrderOfArrival();

    Node* m_parent = nullptr;
    RefVector<Node> m_children;
    bool m_reorderDirty = false;

    int m_localZOrder = 0;
    std::uint64_t m_orderOfArrival = 0;
    int m_tag = kInvalidTag;
    std::string m_name;

    Point2 m_position;
    Point2 m_anchorPoint;
    bool m_ignoreAnchorPointForPosition = false;
    Size2 m_contentSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    bool m_visible = true;
    std::uint8_t m_opacity = 255;
    RGB8 m_color = RGB8::white();
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;

    bool m_running = false;

    // Retained; a raw pointer so that this header needs no definition of the body.
    PhysicsBody* m_physicsBody = nullptr;
};

}  // namespace eng
