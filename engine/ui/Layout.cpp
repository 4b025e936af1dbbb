/*
 * Keeps one background sprite centred beneath the layout's children, swapping it on request and
 * centring it again whenever the content size changes.
 */
#include "engine/ui/Layout.h"

#include <climits>

#include "engine/scene/Sprite.h"

namespace eng::ui {
namespace {

// The lowest possible z, so no child can be given a lower one.
constexpr int kBackgroundZ = INT_MIN;

}  // namespace

Layout* Layout::create() { return createAutoreleased<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint({0.0f, 0.0f});
    return true;
}

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    if (m_background) m_background->removeFromParent();
    // An empty name or a failed load therefore leaves no background rather than the old one.
    m_background = nullptr;
    if (name.empty()) return;
    m_background =
        type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!m_background) return;
    addChild(m_background, kBackgroundZ);
    placeBackground();
}

Size2 Layout::getBackGroundImageTextureSize() const {
    return m_background ? m_background->getContentSize() : Size2{};
}

void Layout::setContentSize(Size2 size) {
    Widget::setContentSize(size);
    placeBackground();
}

void Layout::placeBackground() {
    // The size can be set before there is a background.
    if (!m_background) return;
    const Size2 size = getContentSize();
    m_background->setPosition(size.width * 0.5f, size.height * 0.5f);
}

}  // namespace eng::ui
