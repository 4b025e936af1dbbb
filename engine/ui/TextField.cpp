/*
 * Runs a one-line text input that stores its string as UTF-8 and shows it through a text label, or
 * a placeholder label while the string is empty. Taking the keyboard focus opens the field for
 * `insertText` and `deleteBackward`; these edit `m_text`, and `refreshText` passes the result to
 * the labels and lays them out again. Focus ends in `didDetach`, reached through the keyboard, a
 * line break or a touch that finishes outside the field. Events are sent after the state they
 * report is in place, so a callback may detach or release the field.
 */
#include "engine/ui/TextField.h"

#include <algorithm>
#include <array>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/KeyboardFocus.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/UiFonts.h"

namespace eng::ui {
namespace {

// Separate keys let the blink timer and the deferred detach be cancelled independently.
const char* const kCaretKey = "textFieldCaret";
const char* const kDetachKey = "textFieldDetach";
// Before every scene-graph listener, so that the field learns of a touch
// even when the widget that takes it swallows it.
constexpr int kElsewherePriority = -1000;
constexpr float kCaretWidthPerFontSize = 0.08f;
constexpr float kCaretGap = 1.0f;

// UTF-8 continuation bytes have the form 10xxxxxx. In "é" (C3 A9), A9 & C0 is 80, a continuation,
// while C3 & C0 is C0, a lead byte.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts lead bytes, so "aé" is 2 although it takes 3 bytes. A combining mark counts as a code
// point of its own.
int codePointCount(const std::string& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

/// The first `count` code points of `text`.
std::string firstCodePoints(const std::string& text, int count) {
    std::size_t end = 0;
    int seen = 0;
    while (end < text.size()) {
        if (!isContinuationByte(text[end])) {
            // The stop is tested at the next lead byte, not when the count is reached, so the last
            // code point keeps its trailing bytes. For "éa" and a count of 1, the loop passes C3
            // and A9 and stops at "a" with `end` 2.
            if (seen == count) break;
            ++seen;
        }
        ++end;
    }
    return text.substr(0, end);
}

}  // namespace

TextField* TextField::create() { return createAutoreleased<TextField>(); }

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    return createAutoreleased<TextField>(placeholder, fontName, fontSize);
}

bool TextField::init() { return init("", kDefaultSystemFont, kDefaultFontSize); }

bool TextField::init(const std::string& placeholder, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    m_placeholder = placeholder;
    m_fontName = fontName;
    m_fontSize = fontSize;

    // Created here but registered only while the field is attached. The lambdas capture a bare
    // `this`, so the listener must be unregistered before the field dies.
    m_elsewhereListener = EventListenerTouchOneByOne::create();
    if (!m_elsewhereListener) return false;
    m_elsewhereListener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!m_attached || !isRunning() || m_elsewhereTouchId >= 0) return false;
        // A touch the field itself accepts is left to the widget's own handling; otherwise tapping
        // the field being edited would close its keyboard.
        if (acceptsTouchAt(touch->getLocation())) return false;
        m_elsewhereTouchId = touch->getId();
        return true;
    };
    auto touchElsewhereDone = [this](Touch* touch, Event*) {
        if (touch->getId() != m_elsewhereTouchId) return;
        m_elsewhereTouchId = -1;
        // Deferred, because detaching unregisters this very listener, which is still running its
        // callback here.
        scheduleDetach();
    };
    m_elsewhereListener->onTouchEnded = touchElsewhereDone;
    m_elsewhereListener->onTouchCancelled = touchElsewhereDone;

    rebuildLabels();
    setTouchEnabled(true);
    return true;
}

TextField::~TextField() {
    // `forget` is used instead of `detachWithIME`, which would send an event about an object
    // already being destroyed.
    KeyboardFocus::getInstance().forget(this);
    watchTouchesElsewhere(false);
}

void TextField::setPlaceHolder(const std::string& placeholder) {
    m_placeholder = placeholder;
    if (m_placeholderLabel) m_placeholderLabel->setString(placeholder);
    layoutLabels();
}

void TextField::setPlaceHolderColor(RGBA8 color) {
    m_placeholderColor = color;
    refreshText();
}

void TextField::setTextColor(RGBA8 color) {
    m_textColor = color;
    refreshText();
}

void TextField::setFontName(const std::string& fontName) {
    if (m_fontName == fontName) return;
    m_fontName = fontName;
    rebuildLabels();
}

void TextField::setFontSize(float size) {
    m_fontSize = size;
    for (Label* label : {m_textLabel.get(), m_placeholderLabel.get()}) {
        if (label) label->setSystemFontSize(size);
    }
    layoutLabels();
}

void TextField::setMaxLengthEnabled(bool enabled) {
    m_maxLengthEnabled = enabled;
    // Setting the current text again cuts it to the limit at once. Turning the limit off later
    // does not bring the lost characters back.
    setString(m_text);
}

void TextField::setMaxLength(int length) {
    m_maxLength = std::max(0, length);
    setString(m_text);
}

void TextField::setMaxWidth(float width) {
    // Zero means no cap. The cap matters only while the field takes its size from its labels.
    m_maxWidth = std::max(0.0f, width);
    layoutLabels();
}

bool TextField::isClippingText() const {
    const float width = getContentSize().width;
    // The hidden label is skipped, so a long placeholder behind a short text does not switch
    // clipping on.
    for (const Label* label : {m_textLabel.get(), m_placeholderLabel.get()}) {
        if (label && label->isVisible() && label->getContentSize().width > width) return true;
    }
    return false;
}

void TextField::setString(const std::string& text) {
    // Text set from code is cut to the limit silently: no event is sent, unlike typed input.
    m_text = m_maxLengthEnabled ? firstCodePoints(text, m_maxLength) : text;
    refreshText();
}

int TextField::getStringLength() const { return codePointCount(m_text); }

void TextField::setTextHorizontalAlignment(TextHAlignment alignment) {
    m_hAlignment = alignment;
    layoutLabels();
}

void TextField::setTextVerticalAlignment(TextVAlignment alignment) {
    m_vAlignment = alignment;
    layoutLabels();
}

void TextField::attachWithIME() {
    if (m_attached) return;
    // The event callback may drop the last outside reference; this one keeps the field valid until
    // the method returns.
    RefPtr<TextField> keepAlive(this);
    KeyboardFocus::getInstance().attach(this);
    m_attached = true;
    m_detachPending = false;
    watchTouchesElsewhere(true);
    startCaret();
    // An overlong text now switches from showing its start to showing its end, since the layout
    // depends on `m_attached`.
    layoutLabels();
    sendEvent(TextFieldEventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!m_attached) return;
    KeyboardFocus& focus = KeyboardFocus::getInstance();
    if (focus.current() == this) {
        focus.detach();  // tells us through didDetach
    } else {
        // The focus is already elsewhere, so no notice would come; the field clears its own state
        // directly.
        didDetach();
    }
}

void TextField::didDetach() {
    if (!m_attached) return;
    RefPtr<TextField> keepAlive(this);
    m_attached = false;
    m_detachPending = false;
    // A detach still queued from an earlier touch must not close a later attachment.
    if (isScheduled(kDetachKey)) unschedule(kDetachKey);
    watchTouchesElsewhere(false);
    stopCaret();
    layoutLabels();
    sendEvent(TextFieldEventType::DETACH_WITH_IME);
}

void TextField::insertText(const std::string& utf8) {
    if (!m_attached) return;
    RefPtr<TextField> keepAlive(this);
    // A line break is the keyboard's Return key: the field holds one line.
    const std::size_t lineEnd = utf8.find_first_of("\r\n");
    // Text from the line break on is dropped: "ab\ncd" inserts "ab" and then detaches. With a
    // limit of 5 and 4 code points present, only "a" fits.
    const std::string typed = fitToMaxLength(utf8.substr(0, lineEnd), getStringLength());
    if (!typed.empty()) {
        m_text += typed;
        refreshText();
        startCaret();
        sendEvent(TextFieldEventType::INSERT_TEXT);
    }
    if (lineEnd != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (!m_attached || m_text.empty()) return;
    RefPtr<TextField> keepAlive(this);
    std::size_t end = m_text.size();
    while (end > 0 && isContinuationByte(m_text[end - 1])) --end;
    // The loop has stepped over the continuation bytes, and one more step takes the lead byte. For
    // "aé" (61 C3 A9), `end` goes from 3 to 2 and the erase starts at 1, leaving "a".
    m_text.erase(end > 0 ? end - 1 : 0);
    refreshText();
    startCaret();
    sendEvent(TextFieldEventType::DELETE_BACKWARD);
}

std::string TextField::fitToMaxLength(const std::string& text, int lengthBefore) const {
    if (!m_maxLengthEnabled) return text;
    // The floor at 0 matters: a negative count would never equal `seen` in `firstCodePoints`, and
    // the whole text would pass.
    return firstCodePoints(text, std::max(0, m_maxLength - lengthBefore));
}

void TextField::setContentSize(Size2 size) {
    // From here on `layoutLabels` stops fitting the field to its labels.
    m_customSize = true;
    Widget::setContentSize(size);
    layoutLabels();
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    if (!Widget::onTouchBegan(touch, event)) return false;
    attachWithIME();
    return true;
}

void TextField::onEnter() { Widget::onEnter(); }

void TextField::onExit() {
    // A field that leaves the screen gives the keyboard up quietly: whoever
    // listens to it is leaving too.
    if (m_attached) {
        KeyboardFocus::getInstance().forget(this);
        m_attached = false;
        watchTouchesElsewhere(false);
        stopCaret();
    }
    m_elsewhereTouchId = -1;
    Widget::onExit();
}

void TextField::sendEvent(TextFieldEventType type) {
    if (m_eventCallback) m_eventCallback(this, type);
}

void TextField::rebuildLabels() {
    for (RefPtr<Label>* slot : {&m_textLabel, &m_placeholderLabel}) {
        if (*slot) (*slot)->removeFromParent();
    }
    m_textLabel = Label::createWithSystemFont(m_text, m_fontName, m_fontSize);
    m_placeholderLabel = Label::createWithSystemFont(m_placeholder, m_fontName, m_fontSize);
    if (m_placeholderLabel) addChild(m_placeholderLabel, -1);
    if (m_textLabel) addChild(m_textLabel, -1);
    refreshText();
}

void TextField::refreshText() {
    if (m_textLabel) {
        m_textLabel->setString(m_text);
        m_textLabel->setColor({m_textColor.r, m_textColor.g, m_textColor.b});
        // The label takes colour and opacity separately, so alpha is passed on its own.
        m_textLabel->setOpacity(m_textColor.a);
    }
    if (m_placeholderLabel) {
        m_placeholderLabel->setVisible(m_text.empty());
        m_placeholderLabel->setColor({m_placeholderColor.r, m_placeholderColor.g, m_placeholderColor.b});
        m_placeholderLabel->setOpacity(m_placeholderColor.a);
    }
    layoutLabels();
}

void TextField::layoutLabels() {
    if (!m_textLabel || !m_placeholderLabel) return;
    const Size2 textSize = m_textLabel->getContentSize();
    const Size2 placeholderSize = m_placeholderLabel->getContentSize();
    if (!m_customSize) {
        float width = std::max(textSize.width, placeholderSize.width);
        if (m_maxWidth > 0.0f) width = std::min(width, m_maxWidth);
        // The base version is called on purpose: the override would set `m_customSize` and call
        // back into this method. Using the font size as a minimum keeps the height when the labels
        // measure less.
        Widget::setContentSize({width, std::max({textSize.height, placeholderSize.height, m_fontSize})});
    }
    const Size2 size = getContentSize();
    float ax = 0.0f;
    float ay = 0.5f;
    switch (m_hAlignment) {
        case TextHAlignment::Left:
            ax = 0.0f;
            break;
        case TextHAlignment::Center:
            ax = 0.5f;
            break;
        case TextHAlignment::Right:
            ax = 1.0f;
            break;
    }
    switch (m_vAlignment) {
        case TextVAlignment::Top:
            ay = 1.0f;
            break;
        case TextVAlignment::Center:
            ay = 0.5f;
            break;
        case TextVAlignment::Bottom:
            ay = 0.0f;
            break;
    }
    for (Label* label : {m_textLabel.get(), m_placeholderLabel.get()}) {
        float lx = ax;
        // The same fraction serves as anchor and position, so Right in a field 200 wide puts the
        // label's right edge at 200.
        float x = size.width * ax;
        if (label->getContentSize().width > size.width) {
            // Too long to show whole: while typing the end stays in view with
            // room for the caret after it, otherwise the start does.
            lx = m_attached ? 1.0f : 0.0f;
            x = m_attached ? size.width - caretRoom() : 0.0f;
        }
        label->setAnchorPoint({lx, ay});
        label->setPosition(x, size.height * ay);
    }
}

// Must agree with the gap and width used in `draw`. At font size 20 this is 1 + 1.6 = 2.6, so an
// overlong text in a field 200 wide ends at 197.4.
float TextField::caretRoom() const { return kCaretGap + std::max(1.0f, m_fontSize * kCaretWidthPerFontSize); }

void TextField::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible() || !isClippingText()) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    const AffineTransform toPixels = worldTransformFor(parentTransform);
    const Size2 size = getContentSize();
    renderer.pushClipRect(toPixels.applyToBounds(Rect(0.0f, 0.0f, size.width, size.height)));
    Widget::visit(renderer, parentTransform);
    renderer.popClipRect();
}

void TextField::startCaret() {
    m_caretOn = true;
    // Restarting the timer with the caret on keeps it visible while the user types, since edits
    // come through here.
    if (isScheduled(kCaretKey)) unschedule(kCaretKey);
    schedule([this](float) { m_caretOn = !m_caretOn; }, kCaretKey, kCaretBlinkSeconds);
}

void TextField::stopCaret() {
    m_caretOn = false;
    if (isScheduled(kCaretKey)) unschedule(kCaretKey);
}

void TextField::watchTouchesElsewhere(bool watch) {
    if (!m_elsewhereListener) return;
    EventDispatcher& dispatcher = Director::getInstance()->getEventDispatcher();
    if (watch && !m_elsewhereListener->isRegistered()) {
        dispatcher.addEventListenerWithFixedPriority(m_elsewhereListener, kElsewherePriority);
    } else if (!watch && m_elsewhereListener->isRegistered()) {
        dispatcher.removeEventListener(m_elsewhereListener);
        // Once unregistered, the listener gets no end for a touch in progress; a leftover id would
        // make it refuse later touches.
        m_elsewhereTouchId = -1;
    }
}

void TextField::scheduleDetach() {
    if (!m_attached || m_detachPending) return;
    m_detachPending = true;
    scheduleOnce([this](float) { detachWithIME(); }, 0.0f, kDetachKey);
}

void TextField::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!isCaretShown() || !m_textLabel) return;
    // The caret stands just after the text, as tall as the font.
    const Rect text = m_textLabel->getBoundingBox();
    const float width = std::max(1.0f, m_fontSize * kCaretWidthPerFontSize);
    const float x = text.maxX() + kCaretGap;
    // An empty label gives no useful text height, so the middle is worked out from its anchor.
    // With font size 20, Top alignment (anchor 1) and a position of 40, it is 40 - 10 = 30.
    const float midY =
        m_text.empty() ? m_textLabel->getPositionY() + (0.5f - m_textLabel->getAnchorPoint().y) * m_fontSize
                       : text.midY();
    const float bottom = midY - m_fontSize * 0.5f;
    const float top = midY + m_fontSize * 0.5f;
    const RGB8 tint = getDisplayedColor();
    // Scales one channel by another, with 255 as neutral: 200 and 128 give 100.
    auto mix = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a * b / 255); };
    const RGBA8 color{mix(m_textColor.r, tint.r), mix(m_textColor.g, tint.g), mix(m_textColor.b, tint.b),
                      mix(m_textColor.a, getDisplayedOpacity())};
    const std::array<Vertex, 4> quad{Vertex{transform.apply({x, bottom}), color, {}},
                                     Vertex{transform.apply({x + width, bottom}), color, {}},
                                     Vertex{transform.apply({x + width, top}), color, {}},
                                     Vertex{transform.apply({x, top}), color, {}}};
    const std::array<std::uint32_t, 6> indices{0, 1, 2, 0, 2, 3};
    renderer.drawColoredTriangles(quad, indices);
}

}  // namespace eng::ui
