#pragma once

#include "engine/core/Ref.h"

namespace eng {

class Node;

/// Something that changes a node over time, run by the action manager through
/// `Node::runAction`. An action runs on one node at a time; `clone` makes a
/// fresh copy for another node.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    [[nodiscard]] virtual Action* clone() const = 0;

    /// Binds the action to `target` and resets its progress.
    virtual void startWithTarget(Node* target);
    /// Unbinds the action; called when it completes or is stopped.
    virtual void stop();
    /// Advances by `dt` seconds of frame time.
    virtual void step(float dt) = 0;
    /// Applies progress `t` in [0, 1].
    virtual void update(float t);
    [[nodiscard]] virtual bool isDone() const = 0;

    /// Non-owning; null while the action is not running.
    [[nodiscard]] Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }

    Action() = default;
    ~Action() override = default;

protected:
    Node* m_target = nullptr;

private:
    int m_tag = kInvalidTag;
};

}  // namespace eng
