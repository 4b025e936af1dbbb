#pragma once

#include "engine/scene/Node.h"

namespace eng {

/// A full-screen container: content size is the visible size at creation,
/// anchor (0, 0) at the origin.
class Layer : public Node {
public:
    static Layer* create();

    bool init();

    Layer() = default;
    ~Layer() override = default;
};

}  // namespace eng
