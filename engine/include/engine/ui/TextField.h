#pragma once

#include <functional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/input/KeyboardFocusDelegate.h"
#include "engine/ui/Widget.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
}  // namespace eng

namespace eng::ui {

/// A single-line text input drawn in a system (TrueType) font.
///
/// A touch on the field attaches the keyboard to it (`attachWithIME`); while
/// attached it receives typed text through the keyboard focus, shows a
/// blinking caret, and is detached by Return, by `detachWithIME`, or by a
/// touch that begins anywhere else. A touch elsewhere detaches only after it
/// is released, and only at the next frame step, so nothing that touch hits
/// sees the keyboard already gone (the phone's keyboard also closes a moment
/// after the tap).
///
/// The field's size is the larger of its placeholder's and its text's, so
/// the place to tap stays where the placeholder was, but never wider than its
/// maximum width when one is set: longer text is then clipped to the field,
/// its end (with the caret) shown while the keyboard is attached and its
/// start otherwise. The state dump shows the text (empty while only the
/// placeholder is shown).
class TextField : public Widget, public KeyboardFocusDelegate {
public:
    using EventType = TextFieldEventType;
    using EventCallback = std::function<void(Ref*, TextFieldEventType)>;

    static constexpr float kDefaultFontSize = 20.0f;
    /// Seconds the caret stays shown, then hidden.
    static constexpr float kCaretBlinkSeconds = 0.5f;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);

    void setPlaceHolder(const std::string& placeholder);
    [[nodiscard]] const std::string& getPlaceHolder() const { return m_placeholder; }
    void setPlaceHolderColor(RGBA8 color);
    void setPlaceHolderColor(RGB8 color) { setPlaceHolderColor(RGBA8{color.r, color.g, color.b, 255}); }
    [[nodiscard]] RGBA8 getPlaceHolderColor() const { return m_placeholderColor; }
    void setTextColor(RGBA8 color);
    [[nodiscard]] RGBA8 getTextColor() const { return m_textColor; }

    /// A TrueType font resource name without ".ttf" ("Arial-Rounded").
    void setFontName(const std::string& fontName);
    [[nodiscard]] const std::string& getFontName() const { return m_fontName; }
    /// Design units.
    void setFontSize(float size);
    [[nodiscard]] float getFontSize() const { return m_fontSize; }

    /// Limits the text to `getMaxLength()` characters (code points) while enabled.
    void setMaxLengthEnabled(bool enabled);
    [[nodiscard]] bool isMaxLengthEnabled() const { return m_maxLengthEnabled; }
    void setMaxLength(int length);
    [[nodiscard]] int getMaxLength() const { return m_maxLength; }

    /// Design units; 0 (the default) lets the field grow with its text.
    void setMaxWidth(float width);
    [[nodiscard]] float getMaxWidth() const { return m_maxWidth; }
    /// True while the text is wider than the field and drawn clipped.
    [[nodiscard]] bool isClippingText() const;

    /// Sets the text without events; a longer text is cut to the maximum length when enabled.
    void setString(const std::string& text);
    [[nodiscard]] const std::string& getString() const { return m_text; }
    /// Characters (code points) in the text.
    [[nodiscard]] int getStringLength() const;

    void setTextHorizontalAlignment(TextHAlignment alignment);
    [[nodiscard]] TextHAlignment getTextHorizontalAlignment() const { return m_hAlignment; }
    void setTextVerticalAlignment(TextVAlignment alignment);
    [[nodiscard]] TextVAlignment getTextVerticalAlignment() const { return m_vAlignment; }

    /// Takes the keyboard (ATTACH_WITH_IME); nothing if already attached.
    void attachWithIME();
    /// Gives the keyboard back (DETACH_WITH_IME); nothing if not attached.
    void detachWithIME();
    /// A touch landed elsewhere: detach.
    void didNotSelectSelf() { detachWithIME(); }
    [[nodiscard]] bool isAttached() const { return m_attached; }
    [[nodiscard]] bool isCaretShown() const { return m_attached && m_caretOn; }

    /// Replaces the event listener; the sender is this field.
    void addEventListener(EventCallback callback) { m_eventCallback = std::move(callback); }

    /// Sizes the field explicitly; it no longer follows its labels.
    void setContentSize(Size2 size) override;

    [[nodiscard]] std::optional<std::string> stateText() const override { return m_text; }

    // KeyboardFocusDelegate: typed text arrives here while attached.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void didDetach() override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;
    void onEnter() override;
    void onExit() override;

    bool init();
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);

    TextField() = default;
    ~TextField() override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;

private:
    void sendEvent(TextFieldEventType type);
    void rebuildLabels();
    void refreshText();
    void layoutLabels();
    void startCaret();
    void stopCaret();
    void watchTouchesElsewhere(bool watch);
    void scheduleDetach();
    /// Width kept free after the text for the caret.
    [[nodiscard]] float caretRoom() const;
    /// `text` cut to the room left under the maximum length.
    [[nodiscard]] std::string fitToMaxLength(const std::string& text, int lengthBefore) const;

    RefPtr<Label> m_textLabel;
    RefPtr<Label> m_placeholderLabel;
    RefPtr<EventListenerTouchOneByOne> m_elsewhereListener;
    EventCallback m_eventCallback;

    std::string m_text;
    std::string m_placeholder;
    std::string m_fontName;
    float m_fontSize = kDefaultFontSize;
    RGBA8 m_textColor{255, 255, 255, 255};
    RGBA8 m_placeholderColor{127, 127, 127, 255};
    TextHAlignment m_hAlignment = TextHAlignment::Left;
    TextVAlignment m_vAlignment = TextVAlignment::Center;
    bool m_maxLengthEnabled = false;
    int m_maxLength = 0;
    float m_maxWidth = 0.0f;
    bool m_customSize = false;
    bool m_attached = false;
    bool m_caretOn = false;
    bool m_detachPending = false;
    int m_elsewhereTouchId = -1;
};

}  // namespace eng::ui
