#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/core/Misuse.h"
#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {

// Lengths, velocities and accelerations all convert by the same factor, since time is in seconds
// on both sides: 100 units become 2 metres.
b2Vec2 toMetres(Point2 p) { return {p.x / PhysicsWorld::kUnitsPerMetre, p.y / PhysicsWorld::kUnitsPerMetre}; }

Point2 toUnits(const b2Vec2& v) {
    return {v.x * PhysicsWorld::kUnitsPerMetre, v.y * PhysicsWorld::kUnitsPerMetre};
}

// The default mask -1 becomes 0xFFFF, every bit Box2D has; a mask of 0x10000 becomes 0 and matches
// nothing.
std::uint16_t lowBits(int mask) { return static_cast<std::uint16_t>(static_cast<unsigned>(mask) & 0xFFFFu); }

// Clamps before narrowing, because the sign decides the rule: 40000 becomes 32767 and still means
// always collide, where a bare cast would wrap to -25536 and mean never.
std::int16_t clampedGroup(int group) {
    return static_cast<std::int16_t>(std::clamp<int>(group, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

PhysicsBody* bodyOf(b2Fixture* fixture) {
    // Box2D keeps the user data as an integer.
    return reinterpret_cast<PhysicsBody*>(  // NOLINT(performance-no-int-to-ptr)
        fixture->GetBody()->GetUserData().pointer);
}

}  // namespace

// The Box2D side of the world, which also receives its contact events. Entries hold plain pointers
// and retain nothing, so a body must remove itself before it dies.
struct PhysicsWorld::Impl final : b2ContactListener {
    struct Entry {
        PhysicsBody* body;
        // Null until the first step after the body joined.
        b2Body* native;
    };

    Impl() : world(b2Vec2(0.0f, 0.0f)) {
        world.SetContactListener(this);
        world.SetAllowSleeping(false);
    }

    void BeginContact(b2Contact* contact) override {
        if (!contactBegin) return;
        PhysicsBody* a = bodyOf(contact->GetFixtureA());
        PhysicsBody* b = bodyOf(contact->GetFixtureB());
        // A body that left during this step still has its Box2D body until the step ends.
        if (a == nullptr || b == nullptr) return;
        // One direction is enough for a report. The full int masks are compared here, so bits
        // above the low 16 count for reports although they take no part in collision.
        if ((a->getCategoryBitmask() & b->getContactTestBitmask()) == 0 &&
            (b->getCategoryBitmask() & a->getContactTestBitmask()) == 0) {
            return;
        }
        // The callback may drop the last other reference to either body, so both are held until it
        // returns.
        RefPtr<PhysicsBody> keepA(a);
        RefPtr<PhysicsBody> keepB(b);
        contactBegin(a, b);
    }

    b2World world;
    // Enabled Box2D bodies first: [0, activeCount) are the only ones the step touches.
    std::vector<Entry> entries;
    std::size_t activeCount = 0;
    // Bodies with changes to apply, in the order the first change came; null
    // where a body left before they were applied.
    std::vector<PhysicsBody*> pending;
    // Box2D bodies whose body left while the world was locked.
    std::vector<b2Body*> doomed;

    ContactBeginCallback contactBegin;
    ContactBeginCallback nextContactBegin;
    bool contactBeginReplaced = false;
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}

// A body can outlive its world. Clearing m_world makes its later leaveWorld a no-op, and clearing
// the pending flags lets it queue afresh if it joins another world.
PhysicsWorld::~PhysicsWorld() {
    // Box2D frees its own bodies with the world; ours only need to forget it.
    for (const Impl::Entry& entry : m_impl->entries) {
        entry.body->m_world = nullptr;
        entry.body->m_pendingChanges = 0;
    }
}

void PhysicsWorld::setGravity(Point2 gravity) {
    m_gravity = gravity;
    m_impl->world.SetGravity(toMetres(gravity));
}

bool PhysicsWorld::isLocked() const { return m_impl->world.IsLocked(); }

std::size_t PhysicsWorld::getBodyCount() const { return m_impl->entries.size(); }

void PhysicsWorld::setContactBeginCallback(ContactBeginCallback callback) {
    if (isLocked()) {
        // The running callback may be the one being replaced.
        m_impl->nextContactBegin = std::move(callback);
        // A separate flag is needed because the replacement may itself be empty, meaning that
        // reports stop.
        m_impl->contactBeginReplaced = true;
        return;
    }
    m_impl->contactBegin = std::move(callback);
}

void PhysicsWorld::step(float dt) {
    Impl& impl = *m_impl;
    if (misused(impl.world.IsLocked(), "PhysicsWorld::step: called from inside its own step")) return;

    applyPendingChanges();
    for (std::size_t i = 0; i < impl.activeCount; ++i) {
        const Impl::Entry& entry = impl.entries[i];
        PhysicsBody& body = *entry.body;
        if (body.m_positionWritten) {
            entry.native->SetTransform(toMetres(body.m_node->getPosition()), 0.0f);
            body.m_positionWritten = false;
        }
        entry.native->SetLinearVelocity(toMetres(body.m_velocity));
        entry.native->SetAngularVelocity(0.0f);
    }

    impl.world.Step(dt, kVelocityIterations, kPositionIterations);

    for (b2Body* native : impl.doomed) impl.world.DestroyBody(native);
    impl.doomed.clear();
    if (impl.contactBeginReplaced) {
        impl.contactBegin = std::move(impl.nextContactBegin);
        impl.nextContactBegin = nullptr;
        impl.contactBeginReplaced = false;
    }

    for (std::size_t i = 0; i < impl.activeCount; ++i) {
        const Impl::Entry& entry = impl.entries[i];
        PhysicsBody& body = *entry.body;
        // A node written from inside the step keeps the game's position; the body follows next step.
        if (entry.native->GetType() != b2_dynamicBody || body.m_positionWritten) continue;
        Point2 position = toUnits(entry.native->GetPosition());
        bool held = false;
        if (body.m_positionLimits) {
            const Rect& limits = *body.m_positionLimits;
            const Point2 inside{std::clamp(position.x, limits.minX(), limits.maxX()),
                                std::clamp(position.y, limits.minY(), limits.maxY())};
            held = inside != position;
            position = inside;
        }
        body.m_node->setPosition(position);
        // A held body starts the next step where its node is, not outside.
        body.m_positionWritten = held;
    }
}

// ---- bodies ---------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body) {
    // The new entry goes at the end, outside the active range, so this is valid even while the
    // world is locked. kJoined only makes the pending flags non-zero; the missing Box2D body is
    // what leads applyChanges to create one.
    body->m_world = this;
    body->m_worldSlot = m_impl->entries.size();
    m_impl->entries.push_back({body, nullptr});
    queueChanges(body, PhysicsBody::kJoined);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    Impl& impl = *m_impl;
    if (body->m_pendingChanges != 0) {
        // The place is nulled rather than erased, so the pending slots stored in other bodies stay
        // right.
        impl.pending[body->m_pendingSlot] = nullptr;
        body->m_pendingChanges = 0;
    }
    // Deactivating first keeps the active range unbroken. With 5 entries, 3 of them active,
    // removing slot 0 swaps it with slot 2 and leaves 2 active; the body, now in slot 2, is then
    // swapped with slot 4 and popped. Its slot is read again each time because the swaps change
    // it.
    if (body->m_worldSlot < impl.activeCount) deactivate(body->m_worldSlot);
    b2Body* native = impl.entries[body->m_worldSlot].native;
    swapSlots(body->m_worldSlot, impl.entries.size() - 1);
    impl.entries.pop_back();
    body->m_world = nullptr;

    if (native == nullptr) return;
    // Contacts still to be reported in this step then find no body behind this one and are
    // skipped.
    native->GetUserData().pointer = 0;
    if (impl.world.IsLocked()) {
        impl.doomed.push_back(native);
    } else {
        impl.world.DestroyBody(native);
    }
}

// Several changes to one body merge into a single entry, which keeps the place of the first.
// Non-zero flags are the sign that m_pendingSlot is valid.
void PhysicsWorld::queueChanges(PhysicsBody* body, unsigned changes) {
    if (body->m_pendingChanges == 0) {
        body->m_pendingSlot = m_impl->pending.size();
        m_impl->pending.push_back(body);
    }
    body->m_pendingChanges |= changes;
}

void PhysicsWorld::applyPendingChanges() {
    std::vector<PhysicsBody*>& pending = m_impl->pending;
    if (pending.empty()) return;
    // Applying changes reaches no game code, so the list stays as it is meanwhile.
    for (PhysicsBody* body : pending) {
        if (body == nullptr) continue;
        // The flags are emptied along with the list; left set, they would make a later removeBody
        // write through a stale slot.
        const unsigned changes = std::exchange(body->m_pendingChanges, 0u);
        applyChanges(body, changes);
    }
    pending.clear();
}

// A body without a Box2D body is created from its current fields, which covers every flag at once.
// Otherwise rebuilding the fixtures already sets the filter, so a filter change is applied alone
// only when the shapes stayed the same.
void PhysicsWorld::applyChanges(PhysicsBody* body, unsigned changes) {
    if (m_impl->entries[body->m_worldSlot].native == nullptr) {
        createNativeBody(body);
        return;
    }
    if ((changes & PhysicsBody::kShapesChanged) != 0) {
        buildFixtures(body);
    } else if ((changes & PhysicsBody::kFilterChanged) != 0) {
        applyFilter(body);
    }
    if ((changes & PhysicsBody::kStateChanged) != 0) applyState(body);
}

void PhysicsWorld::createNativeBody(PhysicsBody* body) {
    b2BodyDef def;
    def.type = body->m_dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = toMetres(body->m_node->getPosition());
    def.fixedRotation = true;
    def.allowSleep = false;
    def.enabled = body->m_enabled;
    def.gravityScale = body->m_gravityEnabled ? 1.0f : 0.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(body);
    m_impl->entries[body->m_worldSlot].native = m_impl->world.CreateBody(&def);
    // The position has just been read into the definition, so no teleport is due.
    body->m_positionWritten = false;
    buildFixtures(body);
    if (body->m_enabled) activate(body->m_worldSlot);
}

// Replaces all fixtures, so circles that were touching begin contact again and may be reported
// again.
void PhysicsWorld::buildFixtures(PhysicsBody* body) {
    b2Body* native = m_impl->entries[body->m_worldSlot].native;
    while (b2Fixture* fixture = native->GetFixtureList()) native->DestroyFixture(fixture);

    b2FixtureDef def;
    def.density = 1.0f;
    def.friction = 0.0f;
    def.restitution = 0.0f;
    def.filter.categoryBits = lowBits(body->m_categoryBitmask);
    def.filter.maskBits = lowBits(body->m_collisionBitmask);
    def.filter.groupIndex = clampedGroup(body->m_group);
    for (const PhysicsBody::Circle& circle : body->m_shapes) {
        b2CircleShape shape;
        shape.m_radius = circle.radius / kUnitsPerMetre;
        shape.m_p = toMetres(circle.offset);
        // CreateFixture copies the shape, so a local one is enough.
        def.shape = &shape;
        native->CreateFixture(&def);
    }
}

// Changes the filter in place: Box2D checks existing contacts against it, and those that still
// pass go on without a new begin event.
void PhysicsWorld::applyFilter(PhysicsBody* body) {
    b2Filter filter;
    filter.categoryBits = lowBits(body->m_categoryBitmask);
    filter.maskBits = lowBits(body->m_collisionBitmask);
    filter.groupIndex = clampedGroup(body->m_group);
    b2Body* native = m_impl->entries[body->m_worldSlot].native;
    for (b2Fixture* fixture = native->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
        fixture->SetFilterData(filter);
    }
}

void PhysicsWorld::applyState(PhysicsBody* body) {
    b2Body* native = m_impl->entries[body->m_worldSlot].native;
    native->SetType(body->m_dynamic ? b2_dynamicBody : b2_staticBody);
    native->SetGravityScale(body->m_gravityEnabled ? 1.0f : 0.0f);
    // Activating a body that is already active would count it twice, so the slot moves only when
    // the enabled state really changes.
    if (native->IsEnabled() == body->m_enabled) return;
    native->SetEnabled(body->m_enabled);
    if (body->m_enabled) {
        activate(body->m_worldSlot);
    } else {
        deactivate(body->m_worldSlot);
    }
}

// The slot must lie outside the active range. With 2 active, slot 4 swaps with slot 2, the first
// inactive one, and the count becomes 3.
void PhysicsWorld::activate(std::size_t slot) {
    swapSlots(slot, m_impl->activeCount);
    ++m_impl->activeCount;
}

// The reverse: the count shrinks first, so it names the last active slot, which trades places with
// this one.
void PhysicsWorld::deactivate(std::size_t slot) {
    --m_impl->activeCount;
    swapSlots(slot, m_impl->activeCount);
}

// Entries and the slots stored in their bodies must change together. Equal slots are harmless.
void PhysicsWorld::swapSlots(std::size_t a, std::size_t b) {
    std::vector<Impl::Entry>& entries = m_impl->entries;
    std::swap(entries[a], entries[b]);
    entries[a].body->m_worldSlot = a;
    entries[b].body->m_worldSlot = b;
}

}  // namespace eng

// The library times every step and every island of it for a profile that
// nothing here reads, two clock reads an island; these take the place of its
// timer (its own calls reach it through the dynamic linker), so that a step
// costs no clock reads. Nothing the step computes depends on the timer.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
