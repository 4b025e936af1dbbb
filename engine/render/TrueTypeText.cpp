#include "engine/render/TrueTypeText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <map>
#include <utility>

namespace eng {

namespace {

/// Open fonts by (path, size); closed, and the library shut, at exit.
class FontCache {
public:
    ~FontCache() {
        for (auto& entry : m_fonts) {
            if (entry.second != nullptr) TTF_CloseFont(entry.second);
        }
        if (m_initialised) TTF_Quit();
    }

    TTF_Font* get(const std::string& path, int size) {
        if (!m_initialised) {
            if (TTF_Init() != 0) return nullptr;
            m_initialised = true;
        }
        auto key = std::make_pair(path, size);
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        m_fonts.emplace(key, font);
        return font;
    }

private:
    bool m_initialised = false;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

int wrappedAlign(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlignment::Left:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

std::optional<Image> renderTrueTypeText(const std::string& fontPath, int pixelSize, const std::string& text,
                                        int wrapWidth, TextHAlignment alignment) {
    if (text.empty() || pixelSize <= 0) return std::nullopt;
    TTF_Font* font = fonts().get(fontPath, pixelSize);
    if (font == nullptr) return std::nullopt;
    TTF_SetFontWrappedAlign(font, wrappedAlign(alignment));
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), white, static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    if (rendered == nullptr) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (rgba == nullptr) return std::nullopt;
    Image image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(image.pixels.data() + static_cast<std::size_t>(row) * rowBytes,
                    source + static_cast<std::size_t>(row) * static_cast<std::size_t>(rgba->pitch), rowBytes);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

int trueTypeLineHeight(const std::string& fontPath, int pixelSize) {
    if (pixelSize <= 0) return 0;
    TTF_Font* font = fonts().get(fontPath, pixelSize);
    return font == nullptr ? 0 : TTF_FontLineSkip(font);
}

}  // namespace eng
