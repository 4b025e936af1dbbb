#include "platform/desktop/stats/StatsOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/RoundedRect.h"
#include "platform/desktop/overlay/HostArt.h"

namespace desktop {

namespace {

constexpr const char* kFontFile = "Arial-Rounded.ttf";
// Frame pixels.
constexpr float kFontPixels = 15.0f;
constexpr float kMargin = 10.0f;
constexpr float kPadding = 10.0f;
constexpr float kColumnGap = 12.0f;
constexpr float kRadius = 10.0f;
constexpr float kRimWidth = 1.0f;
// The panel's centre, as a fraction of the frame's height from the bottom.
constexpr float kPanelCentreHeight = 0.56f;
// The widest figures the value column makes room for.
constexpr const char* kWidestValues = "0000\n000.00 ms\n000.00 ms";
constexpr const char* kNames = "fps\nstep\ndraw";
// The widest link figures of a joined game.
constexpr const char* kWidestLink =
    "ping 0000 ms  snap 00/s\ndelay 000 ms  underruns 0000\nin 000.0 KB/s  out 00.0 KB/s";

const eng::RGBA8 kFill{14, 18, 28, 184};
const eng::RGBA8 kRim{255, 255, 255, 44};
const eng::RGB8 kNameColor{150, 170, 200};
const eng::RGB8 kValueColor{255, 255, 255};

std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", std::clamp(value, 0.0, 999.99));
    return text;
}

}  // namespace

StatsOverlay::StatsOverlay() = default;

StatsOverlay::~StatsOverlay() = default;

std::string StatsOverlay::valuesText(const FrameStats::Summary& summary) {
    const long fps = std::lround(std::clamp(summary.framesPerSecond, 0.0, 9999.0));
    return std::to_string(fps) + "\n" + milliseconds(summary.stepMilliseconds) + "\n" +
           milliseconds(summary.drawMilliseconds);
}

void StatsOverlay::update(const FrameStats::Summary& summary, double now) {
    if (m_shownAt >= 0.0 && now - m_shownAt < kRefreshSeconds) return;
    // Until there is a rate to show, the figures follow every frame.
    if (summary.framesPerSecond > 0.0) m_shownAt = now;
    m_text = valuesText(summary);
    if (m_values && m_values->getString() != m_text) m_values->setString(m_text);
}

void StatsOverlay::build() {
    // Text is rasterised at the content scale; drawing one unit as that many
    // pixels keeps every glyph on whole pixels.
    m_unit = std::max(eng::Director::getInstance()->getContentScaleFactor(), 0.01f);
    const float fontSize = kFontPixels / m_unit;
    const float padding = kPadding / m_unit;

    eng::Label* names = eng::Label::createWithTTF(kNames, kFontFile, fontSize);
    eng::Label* widest = eng::Label::createWithTTF(kWidestValues, kFontFile, fontSize);
    const eng::Size2 namesSize = names ? names->getContentSize() : eng::Size2{};
    const eng::Size2 valuesSize = widest ? widest->getContentSize() : eng::Size2{};
    const eng::Size2 panelSize{padding * 2.0f + namesSize.width + kColumnGap / m_unit + valuesSize.width,
                               padding * 2.0f + std::max(namesSize.height, valuesSize.height)};

    m_root = eng::Node::create();
    m_panel = eng::RoundedRect::create(kFill, kRim, kRadius / m_unit, kRimWidth / m_unit);
    m_panel->setContentSize(panelSize);
    m_root->addChild(m_panel.get());
    if (names) {
        names->setColor(kNameColor);
        names->setAnchorPoint({0.0f, 1.0f});
        names->setPosition(padding, panelSize.height - padding);
        m_panel->addChild(names);
    }
    m_values = eng::Label::createWithTTF(m_text.empty() ? valuesText({}) : m_text, kFontFile, fontSize,
                                         {valuesSize.width, 0.0f}, eng::TextHAlignment::Right);
    if (m_values) {
        m_values->setColor(kValueColor);
        m_values->setAnchorPoint({1.0f, 1.0f});
        m_values->setPosition(panelSize.width - padding, panelSize.height - padding);
        m_panel->addChild(m_values.get());
    }
}

void StatsOverlay::setLinkText(const std::string& text) {
    if (text == m_linkText) return;
    m_linkText = text;
    if (!m_root) return;
    if (m_linkValues) m_linkValues->setString(text);
    if (m_linkPanel) m_linkPanel->setVisible(!text.empty());
}

void StatsOverlay::draw(eng::Renderer& renderer) {
    if (!m_root) build();
    if (!m_linkPanel && !m_linkText.empty()) {
        // Its own card under the frame figures: a joined game's link.
        const float fontSize = kFontPixels / m_unit;
        const float padding = kPadding / m_unit;
        eng::Label* widest = eng::Label::createWithTTF(kWidestLink, kFontFile, fontSize);
        const eng::Size2 size = widest ? widest->getContentSize() : eng::Size2{};
        m_linkPanel = eng::RoundedRect::create(kFill, kRim, kRadius / m_unit, kRimWidth / m_unit);
        m_linkPanel->setContentSize({padding * 2.0f + size.width, padding * 2.0f + size.height});
        m_root->addChild(m_linkPanel.get());
        m_linkValues = eng::Label::createWithTTF(m_linkText, kFontFile, fontSize);
        if (m_linkValues) {
            m_linkValues->setColor(kValueColor);
            m_linkValues->setAnchorPoint({0.0f, 1.0f});
            m_linkValues->setPosition(padding, m_linkPanel->getContentSize().height - padding);
            m_linkPanel->addChild(m_linkValues.get());
        }
    }
    const eng::Size2 frame = renderer.getFrameSize();
    const eng::Size2 panel = m_panel->getContentSize();
    // Units up from the bottom-left corner to frame pixels down from the top.
    const eng::AffineTransform toFrame{m_unit, 0.0f, 0.0f, -m_unit, 0.0f, frame.height};
    // At the left edge, a little above halfway: the corners hold the score,
    // the leaderboard, settings and the action button, the bottom centre the
    // kill feed and the spectating hint, and the minimap rises from low on
    // the left to just under halfway.
    m_panel->setPosition(kMargin / m_unit, frame.height / m_unit * kPanelCentreHeight - panel.height * 0.5f);
    if (m_linkPanel) {
        m_linkPanel->setPosition(kMargin / m_unit, m_panel->getPositionY() - kMargin / m_unit -
                                                       m_linkPanel->getContentSize().height);
    }
    HostArt::drawOver(renderer, *m_root, toFrame);
}

}  // namespace desktop
