#include "platform/desktop/window/WindowSizing.h"

#include <algorithm>
#include <cstdint>

namespace desktop {

namespace {

bool known(WindowSizing::Pixels size) { return size.width > 0 && size.height > 0; }

/// `side` times `numerator / denominator`, rounded down, at least 1; in
/// whole numbers, so a side that should land on the display's edge does.
int scaled(int side, std::int64_t numerator, std::int64_t denominator) {
    return static_cast<int>(std::max<std::int64_t>(1, side * numerator / denominator));
}

/// `size` made smaller, keeping its shape, until it fits `bounds`.
WindowSizing::Pixels shrinkToFit(WindowSizing::Pixels size, WindowSizing::Pixels bounds) {
    if (!known(bounds) || (size.width <= bounds.width && size.height <= bounds.height)) return size;
    // The side that overshoots most lands on the edge; the other follows.
    if (static_cast<std::int64_t>(size.width) * bounds.height >=
        static_cast<std::int64_t>(size.height) * bounds.width) {
        return {bounds.width, scaled(size.height, bounds.width, size.width)};
    }
    return {scaled(size.width, bounds.height, size.height), bounds.height};
}

}  // namespace

WindowSizing::Pixels WindowSizing::choose(const Inputs& inputs) {
    const Pixels display = inputs.display;
    if (inputs.requested && known(*inputs.requested)) return shrinkToFit(*inputs.requested, display);

    // A minimum the display itself cannot hold would put the window off screen.
    Pixels floor = inputs.minimum;
    if (known(display))
        floor = {std::min(floor.width, display.width), std::min(floor.height, display.height)};

    if (inputs.remembered && known(*inputs.remembered)) {
        Pixels size = *inputs.remembered;
        if (known(display))
            size = {std::min(size.width, display.width), std::min(size.height, display.height)};
        return {std::max(size.width, floor.width), std::max(size.height, floor.height)};
    }

    if (!known(display)) return kShape;
    Pixels size;
    size.height = scaled(display.height, kDefaultHeightPercent, 100);
    size.width = scaled(size.height, kShape.width, kShape.height);
    if (size.width > display.width) {
        size.width = display.width;
        size.height = scaled(size.width, kShape.height, kShape.width);
    }
    return {std::max(size.width, floor.width), std::max(size.height, floor.height)};
}

WindowSizing::Pixels WindowSizing::minimumFor(Pixels opened, Pixels minimum) {
    return {std::max(1, std::min(opened.width, minimum.width)),
            std::max(1, std::min(opened.height, minimum.height))};
}

}  // namespace desktop
