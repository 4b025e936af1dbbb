/*
 * Keeps up to three image sprites and a title label as children and decides which of them show and
 * how large they are. Image loads swap the child, centre it and then run `onDisplayStateChanged`,
 * the one place that sets image visibility and hands the zoom to `zoomTo`. Title setters store
 * their value even without a label, so a title made later picks it up. A bitmap title's scale
 * holds its font size, which is why `zoomTo` has to multiply it rather than overwrite it.
 */
#include "engine/ui/Button.h"

#include "engine/actions/ScaleTo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/UiFonts.h"

namespace eng::ui {
namespace {

// Images and title draw below the children the game adds (z 0 and up).
constexpr int kImageZ = -2;
constexpr int kTitleZ = -1;
// Lets `zoomTo` stop its own action without touching others that run on the same sprite or label.
constexpr int kZoomActionTag = 0x200a;

Sprite* makeImage(const std::string& name, TextureResType type) {
    if (name.empty()) return nullptr;
    return type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}  // namespace

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    return createAutoreleased<Button>(normalImage, pressedImage, disabledImage, type);
}

bool Button::init() { return init("", "", "", TextureResType::Local); }

bool Button::init(const std::string& normalImage, const std::string& pressedImage,
                  const std::string& disabledImage, TextureResType type) {
    if (!Widget::init()) return false;
    // Has to be set before a title exists, since `rebuildTitle` picks the kind of label from this
    // name.
    m_titleFontName = kDefaultSystemFont;
    loadTextures(normalImage, pressedImage, disabledImage, type);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// The order matters: centring reads the content size the new image has just set, and the new
// sprite has no visibility or zoom for the current state until the last call. An empty name or a
// failed load leaves the content size as it was.
void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    replaceImage(m_normal, name, type);
    if (m_normal) setContentSize(m_normal->getContentSize());
    layoutChildren();
    onDisplayStateChanged();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    replaceImage(m_pressed, name, type);
    layoutChildren();
    onDisplayStateChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    replaceImage(m_disabled, name, type);
    layoutChildren();
    onDisplayStateChanged();
}

void Button::replaceImage(RefPtr<Sprite>& slot, const std::string& name, TextureResType type) {
    // The old sprite leaves the tree while the slot still refers to it; the assignment then drops
    // that reference.
    if (slot) slot->removeFromParent();
    slot = makeImage(name, type);
    if (slot) addChild(slot, kImageZ);
}

// The first call creates the label, even for an empty text; later calls only change its string.
void Button::setTitleText(const std::string& text) {
    if (!m_title) {
        rebuildTitle(text);
    } else {
        m_title->setString(text);
    }
    layoutChildren();
}

std::string Button::getTitleText() const { return m_title ? m_title->getString() : std::string(); }

void Button::setTitleColor(RGB8 color) {
    m_titleColor = color;
    if (m_title) m_title->setColor(color);
}

void Button::setTitleFontSize(float size) {
    m_titleFontSize = size;
    if (m_title) applyTitleFontSize();
    layoutChildren();
}

void Button::setTitleFontName(const std::string& fontName) {
    if (m_titleFontName == fontName) return;
    m_titleFontName = fontName;
    // The kind of label is fixed when it is made, so a new font needs a new label that takes over
    // the old text.
    if (m_title) rebuildTitle(m_title->getString());
    layoutChildren();
}

// Tells a button without a title (no value) from one whose title is empty (an empty string).
std::optional<std::string> Button::stateText() const {
    if (!m_title) return std::nullopt;
    return m_title->getString();
}

// Leaves the position to the callers, which both run `layoutChildren` afterwards. If no label can
// be made, the button is left without a title.
void Button::rebuildTitle(const std::string& text) {
    if (m_title) m_title->removeFromParent();
    m_title = isBitmapFontFile(m_titleFontName)
                  ? Label::createWithBMFont(m_titleFontName, text, TextHAlignment::Center)
                  : Label::createWithSystemFont(text, m_titleFontName, m_titleFontSize);
    if (!m_title) return;
    m_title->setAnchorPoint({0.5f, 0.5f});
    m_title->setColor(m_titleColor);
    applyTitleFontSize();
    addChild(m_title, kTitleZ);
}

void Button::applyTitleFontSize() {
    if (!isBitmapFontFile(m_titleFontName)) {
        m_title->setSystemFontSize(m_titleFontSize);
        return;
    }
    // A bitmap font has one size; scaling it to the line height the caller asked for
    // keeps titles of both kinds of font the same size for the same number.
    float lineHeight = m_title->getLineHeight();
    // Size 14 with a line height of 28 gives scale 0.5; a line height of zero would divide by
    // zero, so it falls back to 1.
    m_title->setScale(lineHeight > 0.0f ? m_titleFontSize / lineHeight : 1.0f);
}

void Button::layoutChildren() {
    const Point2 centre{getContentSize().width * 0.5f, getContentSize().height * 0.5f};
    for (Node* image : {static_cast<Node*>(m_normal.get()), static_cast<Node*>(m_pressed.get()),
                        static_cast<Node*>(m_disabled.get()), static_cast<Node*>(m_title.get())}) {
        if (image) image->setPosition(centre);
    }
}

// A state without its own image falls back to the normal one: disabled without a disabled image,
// or pressed without a pressed image, keeps the normal image visible.
void Button::onDisplayStateChanged() {
    const DisplayState state = displayState();
    const bool pressedLook = state == DisplayState::Pressed;
    const bool disabledLook = state == DisplayState::Disabled && m_disabled;
    const bool pressedImageShown = pressedLook && m_pressed;

    if (m_normal) m_normal->setVisible(!disabledLook && !pressedImageShown);
    if (m_pressed) m_pressed->setVisible(pressedImageShown);
    if (m_disabled) m_disabled->setVisible(disabledLook);

    const float zoomed = 1.0f + m_zoomScale;
    // With the default zoom scale of 0.1 the target is 1.1; in any state but pressed it is 1,
    // which shrinks the button back.
    const bool zoom = pressedLook && m_zoomScale != 0.0f && (!m_pressed || m_pressedActionEnabled);
    zoomTo(m_pressed ? m_pressed.get() : m_normal.get(), zoom ? zoomed : 1.0f);
    // The normal image may still be enlarged from a press made before a pressed image was loaded.
    if (m_pressed && m_normal) m_normal->setScale(1.0f);
}

void Button::zoomTo(Node* image, float scale) {
    // The title grows with the image, keeping its own font-size scale.
    float titleBase = 1.0f;
    if (m_title && isBitmapFontFile(m_titleFontName)) {
        float lineHeight = m_title->getLineHeight();
        titleBase = lineHeight > 0.0f ? m_titleFontSize / lineHeight : 1.0f;
    }
    for (auto [node, base] :
         {std::pair<Node*, float>{image, 1.0f}, std::pair<Node*, float>{m_title.get(), titleBase}}) {
        if (!node) continue;
        // Stopped before the comparison, so an unfinished grow cannot go on after the target has
        // changed.
        node->stopActionByTag(kZoomActionTag);
        // A bitmap title with base scale 0.5 goes to 0.55 at zoom 1.1 and back to 0.5, not to 1.
        const float target = base * scale;
        if (node->getScale() == target) continue;
        // Outside a running scene the scale is set at once instead of being animated.
        if (!isRunning()) {
            node->setScale(target);
            continue;
        }
        Action* action = ScaleTo::create(kZoomSeconds, target);
        action->setTag(kZoomActionTag);
        node->runAction(action);
    }
}

}  // namespace eng::ui
