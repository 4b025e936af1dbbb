#pragma once

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// The share of the free space that goes before the text: 0 left, 0.5 centred, 1 right.
[[nodiscard]] constexpr float alignmentFactor(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Center:
            return 0.5f;
        case TextHAlignment::Right:
            return 1.0f;
        case TextHAlignment::Left:
            break;
    }
    return 0.0f;
}

/// The share of the free space above the text: 0 top, 0.5 centred, 1 bottom.
[[nodiscard]] constexpr float alignmentFactor(TextVAlignment alignment) {
    switch (alignment) {
        case TextVAlignment::Center:
            return 0.5f;
        case TextVAlignment::Bottom:
            return 1.0f;
        case TextVAlignment::Top:
            break;
    }
    return 0.0f;
}

}  // namespace eng
