/*
 * Textures hold decoded RGBA pixels in memory, from a caller's buffer or a PNG file. The factories
 * run one of the two `init` overloads, and both end in `updatePixels`, the only place where size,
 * pixels and version change. Drawing back ends tell textures apart by id and spot new pixels by
 * version. The destructor announces the id so that renderers can let go of what they keep under
 * it.
 */
#include "engine/render/Texture.h"

#include "engine/core/FileUtils.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
// Ids start at 1 and are not reused, so an upload keyed by a dead texture's id cannot be mistaken
// for a newer texture's.
std::uint64_t nextTextureId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Texture::Texture() : m_id(nextTextureId()) {}

Texture::~Texture() { Renderer::notifyTextureDestroyed(m_id); }

Texture* Texture::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    return createAutoreleased<Texture>(width, height, std::move(rgba));
}

Texture* Texture::createWithImageFile(const std::string& filename) {
    return createAutoreleased<Texture>(filename);
}

bool Texture::init(int width, int height, std::vector<std::uint8_t> rgba) {
    return updatePixels(width, height, std::move(rgba));
}

bool Texture::init(const std::string& filename) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(filename);
    if (path.empty()) return false;
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    std::optional<Image> image = decodePng(bytes);
    if (!image) return false;
    m_path = path;
    return updatePixels(image->width, image->height, std::move(image->pixels));
}

// All checks come before the first assignment, so a refused call leaves the old pixels and version
// in place. A 2 x 2 image needs exactly 16 bytes.
bool Texture::updatePixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return false;
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    ++m_version;
    return true;
}

Size2 Texture::getContentSizeInPixels() const {
    return {static_cast<float>(m_width), static_cast<float>(m_height)};
}

Size2 Texture::getContentSize() const {
    float scale = Director::getInstance()->getContentScaleFactor();
    return {static_cast<float>(m_width) / scale, static_cast<float>(m_height) / scale};
}

RGBA8 Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: in a texture 4 wide, pixel (1, 2) starts at byte (2 * 4 +
    // 1) * 4 = 36.
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

void Texture::setTexParameters(const TexParams& params) { m_params = params; }

void Texture::setAntiAliasTexParameters() {
    TexParams params = m_params;
    params.minFilter = params.magFilter = TextureFilter::Linear;
    setTexParameters(params);
}

void Texture::setAliasTexParameters() {
    TexParams params = m_params;
    params.minFilter = params.magFilter = TextureFilter::Nearest;
    setTexParameters(params);
}

}  // namespace eng
