#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace eng {

enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { ClampToEdge, Repeat };

/// Sampling of a texture. A repeating axis makes a sprite whose texture
/// rectangle is larger than the texture tile it; a clamped one stretches the
/// edge texels.
struct TexParams {
    TextureFilter minFilter = TextureFilter::Linear;
    TextureFilter magFilter = TextureFilter::Linear;
    TextureWrap wrapS = TextureWrap::ClampToEdge;
    TextureWrap wrapT = TextureWrap::ClampToEdge;
    constexpr bool operator==(const TexParams&) const = default;
};

/// Decoded RGBA pixels (straight alpha, rows from the top) that back ends
/// upload when they first draw with them, so textures can be made and
/// inspected without any drawing context.
///
/// An image file is checked and sized when the texture is made, but its
/// pixels are decoded only when first asked for (a run that never draws
/// never pays for them), or at once on a worker thread while decoding ahead
/// is on. Either way the pixels are the same.
class Texture : public Ref {
public:
    /// `rgba` must hold width x height x 4 bytes; null otherwise.
    static Texture* createWithPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// A PNG found through the file utilities (a resource name or an absolute
    /// path); null when it is missing, cut short or damaged. Should its
    /// compressed data still fail to decode later, that is reported then as
    /// a missing image and the texture stays fully transparent.
    static Texture* createWithImageFile(const std::string& filename);

    /// While on, image files made into textures start decoding on worker
    /// threads at once, for a run about to draw them. Off by default.
    static void setDecodeAhead(bool ahead);
    [[nodiscard]] static bool isDecodeAhead();

    [[nodiscard]] int getPixelsWide() const { return m_width; }
    [[nodiscard]] int getPixelsHigh() const { return m_height; }
    [[nodiscard]] Size2 getContentSizeInPixels() const;
    /// In design units: pixels divided by the director's content scale factor.
    [[nodiscard]] Size2 getContentSize() const;
    /// Decodes the image file first if that has not happened yet.
    [[nodiscard]] const std::vector<std::uint8_t>& getPixels() const;
    /// False while an image file's pixels are still undecoded.
    [[nodiscard]] bool hasPixels() const { return m_pending == nullptr; }
    /// The RGBA of one pixel, (0, 0) being the top left.
    [[nodiscard]] RGBA8 getPixel(int x, int y) const;

    /// Replaces the pixels (and maybe the size); back ends upload again.
    [[nodiscard]] bool updatePixels(int width, int height, std::vector<std::uint8_t> rgba);

    void setTexParameters(const TexParams& params);
    [[nodiscard]] const TexParams& getTexParameters() const { return m_params; }
    /// Linear filtering; the wrap modes stay.
    void setAntiAliasTexParameters();
    /// Nearest filtering; the wrap modes stay.
    void setAliasTexParameters();

    /// The resolved file this texture came from, or "".
    [[nodiscard]] const std::string& getPath() const { return m_path; }

    /// Unique for the life of the process; back ends key their uploads by it.
    [[nodiscard]] std::uint64_t getId() const { return m_id; }
    /// Changes whenever the pixels change.
    [[nodiscard]] std::uint64_t getVersion() const { return m_version; }

    bool init(int width, int height, std::vector<std::uint8_t> rgba);
    bool init(const std::string& filename);

    Texture();
    ~Texture() override;

private:
    void decodePixels() const;

    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    int m_width = 0;
    int m_height = 0;
    // Filled on first use from the file's bytes or the worker's result; the
    // texture looks the same from outside before and after.
    struct PendingDecode;
    mutable std::vector<std::uint8_t> m_pixels;
    mutable std::unique_ptr<PendingDecode> m_pending;
    TexParams m_params;
    std::string m_path;
};

}  // namespace eng
