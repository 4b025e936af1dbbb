#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {
class Label;
class RoundedRect;
}  // namespace eng

/// A few short lines about who ended whom, newest at the bottom, each on a
/// dark pill that keeps it readable over the world. A line stays for a few
/// seconds, then fades out; the oldest gives way when a new one would make
/// too many. Placed by its bottom centre. Ages are counted in frames.
class KillFeed final : public eng::Node {
public:
    static constexpr int kMaxLines = 4;
    /// Frames a line is shown, its fade included.
    static constexpr int kLineFrames = 240;
    static constexpr int kFadeFrames = 40;
    static constexpr float kLineHeight = 14.0f;
    static constexpr float kLineGap = 2.0f;
    static constexpr float kTextScale = 0.42f;

    static KillFeed* create();

    /// `good` lines (the user's own deeds) are drawn in `goodColor`, the
    /// others in the warning colour.
    void addLine(const std::string& text, bool good);
    void setGoodColor(eng::RGB8 color) { m_goodColor = color; }
    void clear();

    /// The lines shown now, oldest first.
    [[nodiscard]] std::vector<std::string> getLines() const;

    /// Ages every line by a frame; scheduled while the feed is on screen.
    void update(float dt) override;

    bool init();

private:
    struct Line {
        eng::RefPtr<eng::Node> node;
        eng::RefPtr<eng::Label> label;
        int age = 0;
    };
    void placeLines();

    std::vector<Line> m_lines;  // oldest first
    eng::RGB8 m_goodColor{255, 255, 255};
};
