#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

/// How the engine's text is broken into lines, for bitmap and TrueType text
/// alike: at '\n', and, given a width, greedily at spaces.
class TextWrap {
public:
    /// How wide a line of text is drawn, in pixels.
    using LineWidth = std::function<int(const std::u32string& line)>;

    /// What becomes of a space that ends a paragraph when it is wrapped. A
    /// TrueType text keeps it as part of the last line; a bitmap label has
    /// always dropped it (one space, not all of them). Both stay as they were,
    /// so that no text moves.
    enum class LastSpace { Kept, Dropped };

    TextWrap() = delete;

    /// UTF-8 to code points; a malformed byte becomes U+FFFD, so text from
    /// anywhere (a typed nickname) cannot derail the layout.
    [[nodiscard]] static std::u32string decodeUtf8(const std::string& text);

    /// The lines of `text`, one for each paragraph between '\n's. With `limit`
    /// > 0 a paragraph is broken at spaces into lines no wider than `limit`
    /// pixels by `width`, dropping the space at each break; a word wider than
    /// the limit keeps a line of its own. Spaces in a row stay, as empty words
    /// between them.
    [[nodiscard]] static std::vector<std::u32string> lines(const std::u32string& text, float limit,
                                                           const LineWidth& width, LastSpace lastSpace);
};

}  // namespace eng
