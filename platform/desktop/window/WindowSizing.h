#pragma once

#include <optional>

namespace desktop {

/// The size a window opens at: what fits the display, what was asked for,
/// what the player left it at last time.
class WindowSizing {
public:
    struct Pixels {
        int width = 0;
        int height = 0;

        bool operator==(const Pixels&) const = default;
    };

    /// The game's own portrait shape.
    static constexpr Pixels kShape{540, 960};
    /// Smaller than this the screens no longer fit their controls.
    static constexpr Pixels kMinimum{320, 400};
    /// Of the display's usable height, for the default window.
    static constexpr int kDefaultHeightPercent = 85;

    struct Inputs {
        /// The display's usable area (without panels and docks); 0 x 0 when unknown.
        Pixels display;
        /// --size.
        std::optional<Pixels> requested;
        /// From the preferences file.
        std::optional<Pixels> remembered;
        Pixels minimum = kMinimum;
    };

    /// --size as given, shrunk (keeping its shape) to fit the display;
    /// otherwise the remembered size, each side kept within the minimum and
    /// the display; otherwise the game's shape at 85 % of the display's
    /// usable height, narrower if the display is not that wide.
    [[nodiscard]] static Pixels choose(const Inputs& inputs);

    /// The smallest the player may make a window opened at `opened`: the
    /// minimum, or less where the window was opened smaller on purpose.
    [[nodiscard]] static Pixels minimumFor(Pixels opened, Pixels minimum = kMinimum);
};

}  // namespace desktop
