/*
 * Keeps a short stack of text lines as child nodes, each holding a pill and a label, beside a list
 * ordered oldest first. Adding a line evicts from the front, appends at the back and restacks; the
 * frame update ages the lines, fades and drops them, and restacks only after a removal. The list
 * and the child nodes have to change together, since positions follow from list indices.
 */
#include "framework/KillFeed.h"

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"

namespace {

constexpr const char* kFont = "Arial_Rounded_MT_Bold.fnt";
const eng::RGBA8 kPillFill{8, 12, 24, 225};
const eng::RGB8 kWarning{255, 128, 118};
constexpr float kPillPadding = 6.0f;

}  // namespace

KillFeed* KillFeed::create() { return eng::createAutoreleased<KillFeed>(); }

bool KillFeed::init() {
    setAnchorPoint({0.5f, 0.0f});
    scheduleUpdate();
    return true;
}

void KillFeed::addLine(const std::string& text, bool good) {
    // Evicts before appending, so the list never exceeds kMaxLines; the node is detached while its
    // entry still refers to it.
    while (static_cast<int>(m_lines.size()) >= kMaxLines) {
        m_lines.front().node->removeFromParent();
        m_lines.erase(m_lines.begin());
    }
    Line line;
    line.node = eng::Node::create();
    line.node->setCascadeOpacityEnabled(true);
    line.label = eng::Label::createWithBMFont(kFont, text, eng::TextHAlignment::Center);
    line.label->setScale(kTextScale);
    line.label->setAnchorPoint({0.5f, 0.5f});
    line.label->setColor(good ? m_goodColor : kWarning);
    // The label's measured width is scaled by hand: 100 units give 42 + 12 = 54, and the pill then
    // starts at x = -27 to centre on the node.
    const float width = line.label->getContentSize().width * kTextScale + 2.0f * kPillPadding;
    eng::RoundedRect* pill =
        eng::RoundedRect::create(kPillFill, {255, 255, 255, 40}, kLineHeight / 2.0f, 0.6f);
    pill->setContentSize({width, kLineHeight});
    pill->setPosition(-width / 2.0f, 0.0f);
    line.node->addChild(pill);
    line.label->setPosition(0.0f, kLineHeight / 2.0f);
    line.node->addChild(line.label.get());
    addChild(line.node.get());
    m_lines.push_back(std::move(line));
    placeLines();
}

void KillFeed::clear() {
    for (Line& line : m_lines) line.node->removeFromParent();
    m_lines.clear();
}

std::vector<std::string> KillFeed::getLines() const {
    std::vector<std::string> texts;
    texts.reserve(m_lines.size());
    for (const Line& line : m_lines) texts.push_back(line.label->getString());
    return texts;
}

void KillFeed::update(float /*dt*/) {
    bool removed = false;
    for (Line& line : m_lines) {
        ++line.age;
        const int left = kLineFrames - line.age;
        if (left <= 0) {
            line.node->removeFromParent();
            removed = true;
        } else if (left < kFadeFrames) {
            // With 20 frames left this gives 255 * 20 / 40 = 127, which cascades to the pill and
            // label.
            line.node->setOpacity(static_cast<std::uint8_t>(255 * left / kFadeFrames));
        }
    }
    if (!removed) return;
    // Matches exactly the entries detached above; erasing inside the loop would invalidate its
    // iterators.
    m_lines.erase(std::remove_if(m_lines.begin(), m_lines.end(),
                                 [](const Line& line) { return line.age >= kLineFrames; }),
                  m_lines.end());
    placeLines();
}

// With four lines the oldest sits at 3 * 16 = 48 and the newest at 0.
void KillFeed::placeLines() {
    // Newest at the bottom; the older ones move up.
    const auto count = static_cast<int>(m_lines.size());
    for (int i = 0; i < count; ++i) {
        const auto above = static_cast<float>(count - 1 - i);
        m_lines[static_cast<std::size_t>(i)].node->setPosition(0.0f, above * (kLineHeight + kLineGap));
    }
}
