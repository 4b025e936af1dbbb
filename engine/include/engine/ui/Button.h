#pragma once

#include <optional>
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
class Sprite;
}  // namespace eng

namespace eng::ui {

/// A push button made of up to three images (normal, pressed, disabled) and
/// an optional title drawn over them.
///
/// The button's content size is its normal image's size; the images and the
/// title sit at its centre, below any child the game adds. While pressed it
/// shows the pressed image if it has one (grown by the zoom scale only when
/// the pressed action is enabled); without one the normal image grows by the
/// zoom scale (default 0.1; 0 turns the zoom off). Disabled or not bright, it
/// shows the disabled image if it has one, else the normal image. A disabled
/// button sends no events.
class Button : public Widget {
public:
    static constexpr float kDefaultZoomScale = 0.1f;
    static constexpr float kDefaultTitleFontSize = 14.0f;
    /// Seconds the zoom takes to grow or shrink back.
    static constexpr float kZoomSeconds = 0.05f;

    static Button* create();
    /// Empty names leave that image out.
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "", TextureResType type = TextureResType::Local);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    /// Replaces the normal image; the content size follows it.
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);

    void setTitleText(const std::string& text);
    [[nodiscard]] std::string getTitleText() const;
    void setTitleColor(RGB8 color);
    [[nodiscard]] RGB8 getTitleColor() const { return m_titleColor; }
    /// Design units. For a bitmap font the title is scaled to this line height.
    void setTitleFontSize(float size);
    [[nodiscard]] float getTitleFontSize() const { return m_titleFontSize; }
    /// A bitmap font file (".fnt") or a TrueType font resource name without ".ttf".
    void setTitleFontName(const std::string& fontName);
    [[nodiscard]] const std::string& getTitleFontName() const { return m_titleFontName; }
    /// The title's label, or null before a title was set.
    [[nodiscard]] Label* getTitleRenderer() const { return m_title.get(); }

    void setPressedActionEnabled(bool enabled) { m_pressedActionEnabled = enabled; }
    [[nodiscard]] bool isPressedActionEnabled() const { return m_pressedActionEnabled; }
    void setZoomScale(float scale) { m_zoomScale = scale; }
    [[nodiscard]] float getZoomScale() const { return m_zoomScale; }

    /// The image sprites, or null where none is loaded.
    [[nodiscard]] Sprite* getRendererNormal() const { return m_normal.get(); }
    [[nodiscard]] Sprite* getRendererClicked() const { return m_pressed.get(); }
    [[nodiscard]] Sprite* getRendererDisabled() const { return m_disabled.get(); }

    /// The title's text, for buttons that have a title.
    [[nodiscard]] std::optional<std::string> stateText() const override;

    bool init();
    bool init(const std::string& normalImage, const std::string& pressedImage,
              const std::string& disabledImage, TextureResType type);

    Button() = default;
    ~Button() override = default;

protected:
    void onDisplayStateChanged() override;

private:
    void replaceImage(RefPtr<Sprite>& slot, const std::string& name, TextureResType type);
    void rebuildTitle(const std::string& text);
    void applyTitleFontSize();
    void layoutChildren();
    /// Scales the pressed look's image and the title to `scale`.
    void zoomTo(Node* image, float scale);

    RefPtr<Sprite> m_normal;
    RefPtr<Sprite> m_pressed;
    RefPtr<Sprite> m_disabled;
    RefPtr<Label> m_title;
    std::string m_titleFontName;
    float m_titleFontSize = kDefaultTitleFontSize;
    RGB8 m_titleColor = RGB8::white();
    bool m_pressedActionEnabled = false;
    float m_zoomScale = kDefaultZoomScale;
};

}  // namespace eng::ui
