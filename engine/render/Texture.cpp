/*
 * Holds an image as RGBA bytes, four to a pixel, row by row. An image file is read and its size
 * taken at once, while its pixels are decoded on first use, or ahead of it by a worker pool when
 * that is switched on. Until then m_pending holds the work, and code that reads m_pixels has to
 * run decodePixels first. Replacing the pixels drops that work and raises the version.
 */
#include "engine/render/Texture.h"

#include <future>
#include <optional>

#include "engine/core/FileUtils.h"
#include "engine/render/DecodePool.h"
#include "engine/render/MissingResource.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
std::uint64_t nextTextureId() {
    // Numbering starts at 1, not 0.
    static std::uint64_t next = 0;
    return ++next;
}

/// Present while decoding ahead is on.
std::unique_ptr<DecodePool>& decodePool() {
    static std::unique_ptr<DecodePool> pool;
    return pool;
}
}  // namespace

/// An image file's bytes, or the worker decoding them.
struct Texture::PendingDecode {
    // Just one of the two is filled; decodePixels tells which by whether the future is valid.
    std::vector<unsigned char> encoded;
    std::future<std::optional<Image>> decoded;
};

Texture::Texture() : m_id(nextTextureId()) {}

Texture::~Texture() {
    // A decode still under way finishes on its own: the worker holds the bytes.
    Renderer::notifyTextureDestroyed(m_id);
}

void Texture::setDecodeAhead(bool ahead) {
    std::unique_ptr<DecodePool>& pool = decodePool();
    // Started here, before the run opens anything: not while a texture is made.
    if (ahead && !pool) pool = std::make_unique<DecodePool>(DecodePool::defaultThreads());
    if (!ahead) pool.reset();
}

bool Texture::isDecodeAhead() { return decodePool() != nullptr; }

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
    // Only the size is settled here; if the pixels fail to decode later, init has already returned
    // true.
    std::optional<PngSize> size = inspectPng(bytes);
    if (!size) return false;
    m_path = path;
    m_width = size->width;
    m_height = size->height;
    m_pending = std::make_unique<PendingDecode>();
    if (const std::unique_ptr<DecodePool>& pool = decodePool()) {
        m_pending->decoded = pool->decode(std::move(bytes));
    } else {
        m_pending->encoded = std::move(bytes);
    }
    return true;
}

const std::vector<std::uint8_t>& Texture::getPixels() const {
    if (m_pending) decodePixels();
    return m_pixels;
}

// Runs once per pending decode and waits if the worker is not done. The image is taken before
// m_pending goes, since the future lives in it. A failed decode, or a size other than the one
// announced, becomes transparent pixels of the announced size, so indexing by m_width and m_height
// stays in range.
void Texture::decodePixels() const {
    std::optional<Image> image =
        m_pending->decoded.valid() ? m_pending->decoded.get() : decodePng(m_pending->encoded);
    m_pending.reset();
    if (image && image->width == m_width && image->height == m_height) {
        m_pixels = std::move(image->pixels);
        return;
    }
    reportMissingResource("image", m_path);
    m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4, 0);
}

bool Texture::updatePixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return false;
    // A 2 by 2 image must bring exactly 16 bytes; a refused call changes nothing, the pending
    // decode included.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
    m_pending.reset();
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
    // A point outside the image reads as transparent and does not trigger a decode.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    if (m_pending) decodePixels();
    // In an image 10 pixels wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)) * 4;
    return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2], m_pixels[i + 3]};
}

void Texture::setTexParameters(const TexParams& params) { m_params = params; }

void Texture::setAntiAliasTexParameters() {
    // Starting from the current parameters keeps those other than the two filters.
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
