/*
 * Keeps the scene tree: parents retain their children, children point back with a plain pointer,
 * and entering, leaving, cleanup and drawing travel from parent to child. World transforms and
 * displayed colours are instead worked out on request by walking up the parents, so a change in a
 * node need not be pushed down. Timers, actions and listeners live in managers reached through the
 * Director, keyed by the node, which is why they are paused on exit and dropped on cleanup or
 * destruction. Callbacks may change the child list during a walk, so walks use a retained copy or
 * check the list again at each step.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Misuse.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {

// Arrival numbers are global so that a child moved between parents still
// sorts after the children that were there before it.
std::uint64_t g_nextOrderOfArrival = 1;

Scheduler& scheduler() { return Director::getInstance()->getScheduler(); }

/// The children as they were when a walk down the tree began, retained until
/// the walk ends, as the callbacks may change the list. Walks nest, one level
/// of the tree each: the lists of every level are kept with their storage,
/// so that nodes leaving and entering allocate nothing once the tree's depth
/// has been seen.
class ChildrenSnapshot {
public:
    explicit ChildrenSnapshot(const RefVector<Node>& children) {
        auto& levels = store();
        // A new list is made only when the walk goes deeper than any before on this thread.
        if (depth() == levels.size()) levels.push_back(std::make_unique<RefVector<Node>>());
        // Taking the level here makes a nested walk use the next list. The pointer stays good when
        // `levels` grows, since the vector moves the unique_ptr and not the list it owns.
        m_list = levels[depth()++].get();
        for (Node* child : children) m_list->pushBack(child);
    }
    ~ChildrenSnapshot() {
        // Emptied before the level is given back: releasing a child may destroy it, and a walk
        // begun by that must not get this same list.
        m_list->clearKeepingStorage();
        --depth();
    }
    ChildrenSnapshot(const ChildrenSnapshot&) = delete;
    ChildrenSnapshot& operator=(const ChildrenSnapshot&) = delete;

    [[nodiscard]] const RefVector<Node>& list() const { return *m_list; }

private:
    static std::vector<std::unique_ptr<RefVector<Node>>>& store() {
        // Each thread has its own lists and depth, so walks on different threads cannot mix.
        thread_local std::vector<std::unique_ptr<RefVector<Node>>> levels;
        return levels;
    }
    static std::size_t& depth() {
        thread_local std::size_t level = 0;
        return level;
    }

    RefVector<Node>* m_list = nullptr;
};
ActionManager& actionManager() { return Director::getInstance()->getActionManager(); }

// Rounds down: 128 under 128 gives 16384 / 255 = 64. A parent at 255 leaves the own value as it
// is.
std::uint8_t multiplyChannel(std::uint8_t own, std::uint8_t parent) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(own) * parent / 255u);
}

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

Node::~Node() {
    // A node can be released without having been cleaned up (removed with
    // cleanup = false, or never added): whatever still points at it goes now.
    Director* director = Director::getInstance();
    director->getScheduler().unscheduleAllForTarget(this);
    director->getScheduler().forgetTarget(this);
    director->getActionManager().removeAllActionsFromTarget(this);
    director->getEventDispatcher().removeEventListenersForTarget(this);
    // Detaches and releases the body, which would otherwise go on pointing at this node.
    setPhysicsBody(nullptr);
    // A child held elsewhere outlives this node; clearing its pointer keeps it from walking up
    // into freed memory, and lets it be added to another parent.
    for (Node* child : m_children) child->m_parent = nullptr;
}

// ---- hierarchy ------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child != nullptr) addChildHelper(child, child->m_localZOrder);
}

void Node::addChild(Node* child, int localZOrder) { addChildHelper(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A refused child keeps the tag it had.
    if (addChildHelper(child, localZOrder)) child->m_tag = tag;
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (addChildHelper(child, localZOrder)) child->m_name = name;
}

// Single way in for the addChild() overloads. The checks come before the first change, so a
// refused call leaves both nodes untouched. Returns whether the child was added.
bool Node::addChildHelper(Node* child, int localZOrder) {
    // Null is what a failed create gives: nothing to add, and no fault of the caller's.
    if (child == nullptr) return false;
    if (misused(child == this, "Node::addChild: a node cannot be its own child")) return false;
    if (misused(child->m_parent != nullptr, "Node::addChild: the child already has a parent")) return false;
    // Adding an ancestor would make a cycle that nothing could ever free.
    for (const Node* n = this; n != nullptr; n = n->m_parent) {
        if (misused(n == child, "Node::addChild: the child is an ancestor of the parent")) return false;
    }
    m_children.pushBack(child);
    child->m_parent = this;
    child->m_localZOrder = localZOrder;
    child->setOrderOfArrival();
    m_reorderDirty = true;
    // The child is fully linked by now, so its callbacks can use the parent and the list. Under a
    // parent that is not running it waits for the parent's onEnter().
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    return true;
}

void Node::setOrderOfArrival() { m_orderOfArrival = g_nextOrderOfArrival++; }

void Node::removeChild(Node* child, bool cleanup) {
    if (child == nullptr) return;
    if (misused(child->m_parent != this, "Node::removeChild: not a child of this node")) return;
    // Still ours but out of the list: removeAllChildren is telling it that it leaves.
    std::ptrdiff_t index = m_children.indexOf(child);
    if (index < 0) return;
    detachChild(child, static_cast<std::size_t>(index), cleanup);
}

// The child is told first and unlinked afterwards, so onExit() and cleanup() still see their
// parent. `index` must be the child's place in m_children at the time of the call.
void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // The child may be freed by the erase below; keep it alive until it has
    // been told everything.
    RefPtr<Node> keep(child);
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->m_parent = nullptr;
    // onExit or cleanup may have changed the list; find the child again.
    if (index >= m_children.size() || m_children[index] != child) {
        std::ptrdiff_t again = m_children.indexOf(child);
        // A callback has already taken the child out.
        if (again < 0) return;
        index = static_cast<std::size_t>(again);
    }
    m_children.erase(index);
}

// Removes the first match only. Without a match the look-up gives null, which removeChild()
// ignores.
void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// The list is swapped out first, so children added by the callbacks land in the fresh m_children
// and survive. `old` holds its references until the end, so no child is freed by this call while
// others are still being told.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    RefVector<Node> old;
    old.swap(m_children);
    for (Node* child : old) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
    }
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// This node may be freed by the call if its parent held the last reference, so a caller that goes
// on using it must hold one.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent != nullptr) m_parent->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // kInvalidTag stands for "no tag", so untagged children cannot be found by it.
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : m_children) {
        if (child->m_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZOrder) return;
    m_localZOrder = z;
    // A re-ordered node goes behind the others at its new z-order, as if it had just arrived.
    setOrderOfArrival();
    // Only marks the parent; the sorting waits for its next visit(), so many changes in a frame
    // cost one sort.
    if (m_parent != nullptr) m_parent->m_reorderDirty = true;
}

// Puts the children in drawing order, lower z first and then earlier arrival. As arrival numbers
// are unique no two children compare equal, so std::sort not being stable does no harm.
void Node::sortAllChildren() {
    if (!m_reorderDirty) return;
    m_reorderDirty = false;
    std::vector<Node*> sorted = m_children.snapshot();
    std::sort(sorted.begin(), sorted.end(), [](const Node* l, const Node* r) {
        if (l->m_localZOrder != r->m_localZOrder) return l->m_localZOrder < r->m_localZOrder;
        return l->m_orderOfArrival < r->m_orderOfArrival;
    });
    // The new list retains the children before the old one lets go of them, so no child's count
    // drops to zero on the way.
    RefVector<Node> reordered;
    reordered.reserve(sorted.size());
    for (Node* child : sorted) reordered.pushBack(child);
    m_children.swap(reordered);
}

// ---- geometry -------------------------------------------------------------------

void Node::setPosition(Point2 position) {
    if (position == m_position) return;
    m_position = position;
    m_transformDirty = true;
    // Reached only when the position really changes, so writing the same position again does not
    // disturb the body.
    if (m_physicsBody != nullptr) m_physicsBody->nodePositionWritten();
}

void Node::setAnchorPoint(Point2 anchor) {
    if (anchor == m_anchorPoint) return;
    m_anchorPoint = anchor;
    m_transformDirty = true;
}

// The anchor is a fraction of the size: {0.5, 0.5} on a node of 40 x 20 is the point {20, 10}.
Point2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(Size2 size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    // The size counts in the transform through the anchor, which moves with it.
    m_transformDirty = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_transformDirty = true;
}

void Node::setScaleX(float scaleX) { setScale(scaleX, m_scaleY); }

void Node::setScaleY(float scaleY) { setScale(m_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
    m_transformDirty = true;
}

// Rebuilt only after a setter has marked it dirty. The reference is to the cached member, whose
// value changes at the next rebuild; copy it to keep it.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    float cosR = 1.0f;
    float sinR = 0.0f;
    if (m_rotation != 0.0f) {
        // Clockwise in degrees: the negative of the usual counter-clockwise angle.
        double radians = static_cast<double>(m_rotation) * std::numbers::pi / 180.0;
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    AffineTransform t;
    // A point maps to x' = a * x + c * y + tx and y' = b * x + d * y + ty. At 90 degrees and scale
    // 1, a = 0, b = -1, c = 1 and d = 0, so (1, 0) goes to (0, -1): clockwise with y up.
    t.a = cosR * m_scaleX;
    t.b = -sinR * m_scaleX;
    t.c = sinR * m_scaleY;
    t.d = cosR * m_scaleY;
    Point2 anchor = getAnchorPointInPoints();
    // Chosen so that the anchor lands on the position. At position (100, 50) with size 40 x 20,
    // anchor {0.5, 0.5} and scale 2, tx = 100 - 2 * 20 = 60 and ty = 50 - 2 * 10 = 30.
    t.tx = m_position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = m_position.y - (t.b * anchor.x + t.d * anchor.y);
    // An unscaled, unrotated node then has its origin at the position, while scale and rotation
    // still turn about the anchor. In the example above the origin goes to (80, 40) and the anchor
    // to (120, 60), where it would be at scale 1 too.
    if (m_ignoreAnchorPointForPosition) {
        t.tx += anchor.x;
        t.ty += anchor.y;
    }
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p != nullptr; p = p->m_parent) {
        // Each parent goes on the left, as its transform applies after those of the nodes below
        // it.
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Point2 Node::convertToNodeSpace(Point2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Point2 Node::convertToWorldSpace(Point2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measured from the anchor instead of the origin: with the anchor at {20, 10}, a world point that
// falls on it gives {0, 0}.
Point2 Node::convertToNodeSpaceAR(Point2 worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Point2 Node::convertToWorldSpaceAR(Point2 nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Point2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    // Without a touch the result is a default point, which a caller cannot tell from a real hit
    // there.
    return touch != nullptr ? convertToNodeSpace(touch->getLocation()) : Point2{};
}

// In the parent's space. All four corners are mapped because rotation or a negative scale can make
// any of them the outermost: 40 x 20 turned by 90 degrees gives a box of 20 x 40.
Rect Node::getBoundingBox() const {
    const AffineTransform& t = getNodeToParentTransform();
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    const Point2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}), t.apply({w, h})};
    float minX = corners[0].x;
    float maxX = corners[0].x;
    float minY = corners[0].y;
    float maxY = corners[0].y;
    for (const Point2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// ---- appearance -----------------------------------------------------------------

std::uint8_t Node::getDisplayedOpacity() const {
    // Climbs while the parents cascade. The first one that does not cuts off itself and those
    // above it, and the node counts as under full opacity.
    std::uint8_t parentOpacity = 255;
    if (m_parent != nullptr && m_parent->m_cascadeOpacity) parentOpacity = m_parent->getDisplayedOpacity();
    return multiplyChannel(m_opacity, parentOpacity);
}

RGB8 Node::getDisplayedColor() const {
    if (m_parent == nullptr || !m_parent->m_cascadeColor) return m_color;
    RGB8 p = m_parent->getDisplayedColor();
    return {multiplyChannel(m_color.r, p.r), multiplyChannel(m_color.g, p.g),
            multiplyChannel(m_color.b, p.b)};
}

// ---- drawing --------------------------------------------------------------------

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/) {}

AffineTransform Node::worldTransformFor(const AffineTransform& parentTransform) const {
    return parentTransform.concat(getNodeToParentTransform());
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // Hides the whole subtree, as the children are reached only from here.
    if (!m_visible) return;
    const AffineTransform transform = worldTransformFor(parentTransform);
    sortAllChildren();
    bool drewSelf = false;
    // Indexed, with the size checked each time and the child held, so that a
    // draw that changes the list (a label rebuilding its glyphs) stays safe.
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        RefPtr<Node> child(m_children[i]);
        // The node draws itself between its negative children and the rest: with children at -1, 0
        // and 3 the order is -1, the node, 0, 3. This relies on the sort above.
        if (!drewSelf && child->m_localZOrder >= 0) {
            draw(renderer, transform);
            drewSelf = true;
        }
        child->visit(renderer, transform);
    }
    // There were no children, or only negative ones, so the node comes last.
    if (!drewSelf) draw(renderer, transform);
}

// ---- physics --------------------------------------------------------------------

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == m_physicsBody) return;
    if (body != nullptr) {
        // Retained before the body leaves its former node, as that node's release might be the
        // last one and free it.
        body->retain();
        if (Node* previous = body->getNode()) previous->setPhysicsBody(nullptr);
    }
    if (m_physicsBody != nullptr) {
        m_physicsBody->detachFromNode();
        m_physicsBody->release();
    }
    m_physicsBody = body;
    if (body == nullptr) return;
    body->attachToNode(this);
    // On a node that is not running, onEnter() tells the body later.
    if (m_running) body->nodeEntered();
}

// ---- lifecycle ------------------------------------------------------------------

void Node::onEnter() {
    // Children enter before the node itself resumes and counts as running, so an override that
    // calls this first finds its children already entered.
    const ChildrenSnapshot children(m_children);
    for (Node* child : children.list()) {
        // A child that an earlier callback took out of this node is skipped; the snapshot only
        // keeps it alive.
        if (child->m_parent == this) child->onEnter();
    }
    resume();
    m_running = true;
    if (m_physicsBody != nullptr) m_physicsBody->nodeEntered();
}

void Node::onEnterTransitionDidFinish() {
    const ChildrenSnapshot children(m_children);
    for (Node* child : children.list()) {
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const ChildrenSnapshot children(m_children);
    for (Node* child : children.list()) {
        if (child->m_parent == this) child->onExitTransitionDidStart();
    }
}

// The reverse of onEnter(): this node is paused and no longer running before its children are
// told.
void Node::onExit() {
    pause();
    m_running = false;
    if (m_physicsBody != nullptr) m_physicsBody->nodeExited();
    const ChildrenSnapshot children(m_children);
    for (Node* child : children.list()) {
        if (child->m_parent == this) child->onExit();
    }
}

// Drops the actions, callbacks and listeners of the whole subtree for good, whereas onExit()
// merely pauses them. A node removed without cleanup can therefore be added again and carry on.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher().removeEventListenersForTarget(this);
    const ChildrenSnapshot children(m_children);
    for (Node* child : children.list()) child->cleanup();
}

// Concerns this node only. Children keep going unless they are paused too, as happens through
// onExit().
void Node::pause() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    Director::getInstance()->getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
    Director::getInstance()->getEventDispatcher().resumeEventListenersForTarget(this);
}

// ---- scheduling -----------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // Pausing first holds the update back until onEnter() calls resume(), so a node may schedule
    // itself before it is in a running scene.
    if (!m_running) scheduler().pauseTarget(this);
    // The callback captures a plain `this` and does not keep the node alive; the destructor
    // unschedules it.
    scheduler().scheduleUpdate(this, priority, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float /*dt*/) {}

void Node::schedule(const SchedulerCallback& callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    // Held back until onEnter(), as for scheduleUpdateWithPriority().
    if (!m_running) scheduler().pauseTarget(this);
    scheduler().schedule(callback, this, key, interval, repeat, delay);
}

void Node::scheduleOnce(const SchedulerCallback& callback, float delay, const std::string& key) {
    // A repeat count of 0 means a single call, made after `delay`.
    schedule(callback, key, 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }

// ---- actions --------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (misused(action == nullptr, "Node::runAction: no action")) return nullptr;
    // The last argument adds the action paused when the node is not running; resume() in onEnter()
    // sets it going.
    actionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action that runs on another node is left alone.
    if (action != nullptr && action->getTarget() == this) actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}

}  // namespace eng
