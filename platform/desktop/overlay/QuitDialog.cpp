/*
 * Runs a modal card with two buttons: `touch` turns the phases of one finger into a choice, and
 * `draw` shows the result. Both take the buttons' places from `buttonRect`, so what is drawn and
 * what can be hit stay together. The press is three fields that change together: `m_pressId` is
 * set exactly while `m_pressed` names a button, and `m_pressedOver` counts only then. A choice is
 * returned to the caller and does not close the dialog by itself.
 */
#include "platform/desktop/overlay/QuitDialog.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "platform/desktop/overlay/HostArt.h"

namespace desktop {

namespace {

constexpr std::uint8_t kVeilOpacity = 150;
// Offsets from the card's centre, design units.
constexpr float kTitleY = 33.0f;
constexpr float kBodyY = 8.0f;
constexpr float kButtonsY = -34.0f;
constexpr float kButtonsGap = 10.0f;
constexpr float kTitleSize = 18.0f;
constexpr float kBodySize = 11.0f;

const eng::RGB8 kCancelCaption{220, 238, 255};
const eng::RGB8 kPressedTint{190, 190, 190};
constexpr float kPressedScale = 0.94f;

eng::Point2 centreOf(eng::Size2 visible) { return {visible.width / 2.0f, visible.height / 2.0f}; }

}  // namespace

QuitDialog::QuitDialog() = default;

QuitDialog::~QuitDialog() = default;

void QuitDialog::open() {
    m_open = true;
    // A press left from an earlier showing must not choose anything now. A finger already down
    // when the dialog opens has no id here, so its later phases are ignored.
    m_pressId.reset();
    m_pressed = Button::None;
    m_pressedOver = false;
}

void QuitDialog::close() {
    m_open = false;
    // Forgets a finger still held down, so its end, if it arrives later, chooses nothing.
    m_pressId.reset();
    m_pressed = Button::None;
    m_pressedOver = false;
}

eng::Rect QuitDialog::cardRect(eng::Size2 visible) {
    return HostArt::centredRect(centreOf(visible), HostArt::kCardSize);
}

eng::Rect QuitDialog::buttonRect(Button button, eng::Size2 visible) {
    // No button, so an empty rectangle; without this, None would get Quit's place below.
    if (button == Button::None) return {};
    const eng::Point2 centre = centreOf(visible);
    // Cancel on the left, the confirming button on the right, as desktop dialogs have them.
    const float dx = (HostArt::kButtonSize.width + kButtonsGap) / 2.0f;
    // dx is (96 + 10) / 2 = 53. In a visible size of 480 by 320 Cancel is centred at x = 187 and
    // Quit at 293, both at y = 126. Cancel then ends at 235 and Quit begins at 245, which leaves
    // the gap of 10.
    const float x = button == Button::Cancel ? centre.x - dx : centre.x + dx;
    return HostArt::centredRect({x, centre.y + kButtonsY}, HostArt::kButtonSize);
}

QuitDialog::Button QuitDialog::buttonAt(eng::Point2 designPoint, eng::Size2 visible) {
    // The gap keeps the two rectangles apart, so the order of the tests does not matter.
    for (Button button : {Button::Cancel, Button::Quit}) {
        if (buttonRect(button, visible).containsPoint(designPoint)) return button;
    }
    return Button::None;
}

QuitDialog::Button QuitDialog::touch(eng::TouchPhase phase, int id, eng::Point2 designPoint,
                                     eng::Size2 visible) {
    if (phase == eng::TouchPhase::Began) {
        // A second finger cannot take over a button that one holds down.
        if (m_pressId) return Button::None;
        m_pressed = buttonAt(designPoint, visible);
        // A touch that begins beside the buttons leaves no id, so sliding onto a button later does
        // not press it.
        if (m_pressed == Button::None) return Button::None;
        m_pressId = id;
        m_pressedOver = true;
        return Button::None;
    }
    if (!m_pressId || *m_pressId != id) return Button::None;
    // Compared with the button pressed first, not with just any button: a finger that goes down on
    // Cancel and lifts over Quit chooses neither. It may leave its own button and come back, and
    // then still chooses it.
    const bool over = buttonAt(designPoint, visible) == m_pressed;
    if (phase == eng::TouchPhase::Moved) {
        m_pressedOver = over;
        return Button::None;
    }
    // Every phase other than Began and Moved finishes the press, but only Ended over the button
    // chooses it. The choice is copied before the fields are cleared, since `m_pressed` is lost
    // with them.
    const Button chosen = phase == eng::TouchPhase::Ended && over ? m_pressed : Button::None;
    m_pressId.reset();
    m_pressed = Button::None;
    m_pressedOver = false;
    return chosen;
}

void QuitDialog::build() {
    if (m_root) return;
    m_root = eng::Node::create();
    m_veil = HostArt::veil(kVeilOpacity);
    m_card = HostArt::card();
    m_title = HostArt::text("Quit the game?", kTitleSize, HostArt::kTitleColor);
    m_body = HostArt::text("Your progress is saved.", kBodySize, HostArt::kBodyColor);
    m_cancel = HostArt::button("host_button_cancel.png", "Cancel", kCancelCaption);
    m_quit = HostArt::button("host_button_quit.png", "Quit", HostArt::kTitleColor);
    for (eng::Node* node : {m_veil.get(), static_cast<eng::Node*>(m_card.get()), m_title.get(), m_body.get(),
                            static_cast<eng::Node*>(m_cancel.get()), static_cast<eng::Node*>(m_quit.get())}) {
        if (node) m_root->addChild(node);
    }
}

void QuitDialog::layout(eng::Size2 visible) {
    const eng::Point2 centre = centreOf(visible);
    if (m_veil) m_veil->setContentSize(visible);
    if (m_card) m_card->setPosition(centre);
    if (m_title) m_title->setPosition(centre.x, centre.y + kTitleY);
    if (m_body) m_body->setPosition(centre.x, centre.y + kBodyY);
    for (auto [button, sprite] :
         {std::pair{Button::Cancel, m_cancel.get()}, std::pair{Button::Quit, m_quit.get()}}) {
        if (!sprite) continue;
        // The sprite is anchored at the pill's centre, so it goes to the middle of the rectangle
        // that `buttonAt` tests.
        const eng::Rect rect = buttonRect(button, visible);
        sprite->setPosition(rect.origin.x + rect.size.width / 2.0f, rect.origin.y + rect.size.height / 2.0f);
        // Held down, a button sinks a little and darkens.
        const bool pressed = m_pressed == button && m_pressedOver;
        // Both values are set on each draw because the sprites are reused; otherwise a released
        // button would stay dark and small. The scale does not touch `buttonRect`, so a finger
        // near the edge keeps its button as it shrinks.
        sprite->setColor(pressed ? kPressedTint : eng::RGB8::white());
        sprite->setScale(pressed ? kPressedScale : 1.0f);
    }
}

void QuitDialog::draw(eng::Renderer& renderer) {
    if (!m_open) return;
    build();
    layout(eng::Director::getInstance()->getVisibleSize());
    HostArt::drawOver(renderer, *m_root);
}

}  // namespace desktop
