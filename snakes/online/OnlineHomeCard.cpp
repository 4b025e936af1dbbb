/*
 * Draws a small card with a status light, a title and a detail line, and fills it in one of three
 * states: joined, connecting or problem. Each state sets the light's colour and hands two texts to
 * setLines(), which refits a label only when its text changes. The labels and the light are made
 * in init(), so it must have succeeded before a state is shown or a text is read.
 */
#include "snakes/online/OnlineHomeCard.h"

#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "framework/HudNodeBase.h"

namespace {

constexpr const char* kFont = "Arial_Rounded_MT_Bold.fnt";
constexpr float kTitleScale = 0.46f;
constexpr float kDetailScale = 0.36f;
constexpr float kLightSize = 7.0f;
constexpr float kInset = 8.0f;
/// The light beside the title: joined, or a problem.
constexpr eng::RGBA8 kJoinedLight{70, 220, 110, 255};
constexpr eng::RGBA8 kProblemLight{255, 80, 70, 255};
constexpr eng::RGBA8 kWaitingLight{255, 200, 60, 255};

/// The longest title the card takes at its scale, shrunk below it otherwise.
void fitToWidth(eng::Label* label, float scale, float maxWidth) {
    // The content width is taken as unscaled, so the label's current scale does not matter. A
    // width of 400 at scale 0.5 needs 200; with 100 allowed the scale becomes 0.25. An empty text
    // of width 0 keeps the given scale and never reaches the division.
    const float width = label->getContentSize().width;
    label->setScale(width * scale > maxWidth ? maxWidth / width : scale);
}

}  // namespace

OnlineHomeCard* OnlineHomeCard::create(eng::RGB8 guiColor) {
    return eng::createAutoreleased<OnlineHomeCard>(guiColor);
}

bool OnlineHomeCard::init(eng::RGB8 guiColor) {
    m_guiColor = guiColor;
    setAnchorPoint({0.5f, 1.0f});
    setContentSize({kWidth, kHeight});
    // Set here and again on the card below, so that fading this node reaches the light and the
    // labels two levels down.
    setCascadeOpacityEnabled(true);
    m_card = eng::RoundedRect::create(HudNodeBase::kBackingFill, {guiColor.r, guiColor.g, guiColor.b, 170},
                                      8.0f, 1.0f);
    m_card->setContentSize({kWidth, kHeight});
    m_card->setCascadeOpacityEnabled(true);
    addChild(m_card.get());

    // A corner radius of half the side turns the square into a round dot. It shows the waiting
    // colour until a state is set.
    m_light = eng::RoundedRect::create(kWaitingLight, {0, 0, 0, 0}, kLightSize / 2.0f, 0.0f);
    m_light->setContentSize({kLightSize, kLightSize});
    m_light->setPosition(kInset, kHeight - 7.0f - kLightSize);
    m_card->addChild(m_light.get());

    m_title = eng::Label::createWithBMFont(kFont, "", eng::TextHAlignment::Left);
    m_title->setAnchorPoint({0.0f, 1.0f});
    m_title->setPosition(kInset + kLightSize + 5.0f, kHeight - 4.5f);
    m_title->setColor({255, 255, 255});
    m_card->addChild(m_title.get());

    m_detail = eng::Label::createWithBMFont(kFont, "", eng::TextHAlignment::Left);
    m_detail->setAnchorPoint({0.0f, 1.0f});
    m_detail->setPosition(kInset, kHeight - 19.0f);
    m_detail->setColor(guiColor);
    m_card->addChild(m_detail.get());
    return true;
}

void OnlineHomeCard::setLines(const std::string& title, const std::string& detail, bool problem) {
    // Comparing first spares the label a rebuild when the same state is shown again.
    if (m_title->getString() != title) {
        m_title->setString(title);
        // Leaves the title 150 - 16 - 7 - 5 = 122 units; the detail line, with no light beside it,
        // gets 134.
        fitToWidth(m_title.get(), kTitleScale, kWidth - 2.0f * kInset - kLightSize - 5.0f);
    }
    if (m_detail->getString() != detail) {
        m_detail->setString(detail);
        fitToWidth(m_detail.get(), kDetailScale, kWidth - 2.0f * kInset);
    }
    // Set outside the text checks, because the same text can go from a problem to a normal line or
    // back.
    m_detail->setColor(problem ? eng::RGB8{255, 170, 160} : m_guiColor);
}

void OnlineHomeCard::showJoined(const std::string& serverName, int pingMs, int people, int maxPeople) {
    m_light->setFill(kJoinedLight);
    // The escaped bytes are a middle dot in UTF-8. Ping 40 with 3 people of 8 ends in "3 of 8 in
    // the room"; with no maximum told, one person reads "1 person in the room".
    std::string detail = "Ping " + std::to_string(pingMs) + " ms  \xC2\xB7  " + std::to_string(people);
    if (maxPeople > 0) {
        detail += " of " + std::to_string(maxPeople) + " in the room";
    } else {
        detail += people == 1 ? " person in the room" : " people in the room";
    }
    setLines(serverName.empty() ? std::string("Online") : serverName, detail, false);
}

void OnlineHomeCard::showConnecting(const std::string& address) {
    m_light->setFill(kWaitingLight);
    setLines("Joining " + address, "Connecting\xE2\x80\xA6", false);
}

void OnlineHomeCard::showProblem(const std::string& line) {
    m_light->setFill(kProblemLight);
    setLines("Not connected", line, true);
}

// Fitting only scales the label, so the text comes back whole even when it was shrunk.
std::string OnlineHomeCard::getTitle() const { return m_title->getString(); }

std::string OnlineHomeCard::getDetail() const { return m_detail->getString(); }
