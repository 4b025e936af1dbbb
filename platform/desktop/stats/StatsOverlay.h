#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "platform/desktop/stats/FrameStats.h"

namespace eng {
class Label;
class Node;
class Renderer;
class RoundedRect;
}  // namespace eng

namespace desktop {

/// The frame statistics panel (F3, --fps): frames per second, the mean time
/// of a game step and of drawing a frame, on a soft translucent panel at the
/// bottom centre. The host draws it over the finished frame at a fixed
/// size in frame pixels, whatever the game's layout.
class StatsOverlay {
public:
    /// The figures change at most this often, so they can be read.
    static constexpr double kRefreshSeconds = 0.5;

    StatsOverlay();
    ~StatsOverlay();
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    /// The panel's three lines of figures for `summary`.
    [[nodiscard]] static std::string valuesText(const FrameStats::Summary& summary);

    /// The figures to show from `now` (seconds on any steady clock) on.
    void update(const FrameStats::Summary& summary, double now);
    /// Over the frame drawn into `renderer` so far.
    void draw(eng::Renderer& renderer);
    /// The link's figures of a joined game, in a block under the panel; empty: none.
    void setLinkText(const std::string& text);

private:
    void build();

    eng::RefPtr<eng::Node> m_root;
    eng::RefPtr<eng::RoundedRect> m_panel;
    eng::RefPtr<eng::Label> m_values;
    eng::RefPtr<eng::RoundedRect> m_linkPanel;
    eng::RefPtr<eng::Label> m_linkValues;
    std::string m_linkText;
    std::string m_text;
    double m_shownAt = -1.0;
    float m_unit = 1.0f;
};

}  // namespace desktop
