#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng {
class Sprite;
}  // namespace eng

namespace eng::ui {

/// A container for other nodes with an optional background image.
///
/// Anchored at its bottom-left corner; its size is whatever the caller sets
/// (`getBackGroundImageTextureSize` gives the image's). The background sits at
/// the centre, below every child. With `setTouchEnabled(true)` the layout
/// takes every touch that begins inside its rectangle and keeps it from the
/// nodes behind it, while the widgets on it still get theirs first.
class Layout : public Widget {
public:
    static Layout* create();

    /// An empty name removes the background.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void removeBackGroundImage() { setBackGroundImage(""); }
    /// The background image's size, or (0, 0) without one.
    [[nodiscard]] Size2 getBackGroundImageTextureSize() const;
    [[nodiscard]] Sprite* getBackGroundImage() const { return m_background.get(); }

    void setContentSize(Size2 size) override;

    bool init();

    Layout() = default;
    ~Layout() override = default;

private:
    void placeBackground();

    RefPtr<Sprite> m_background;
};

}  // namespace eng::ui
