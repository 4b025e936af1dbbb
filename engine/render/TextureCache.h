#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace eng {

/// Textures by resolved file path, loaded once and kept until removed, so
/// every sprite and batch of one image shares a texture (and its parameters).
class TextureCache {
public:
    static TextureCache* getInstance();

    /// The texture of a PNG resource (or absolute path). A missing or bad file
    /// gives null and one warning for that name.
    Texture* addImage(const std::string& filename);
    /// Stores `texture` under `key` (replacing an earlier one).
    void addTexture(Texture* texture, const std::string& key);
    /// Null when nothing is stored under the resolved name or key.
    [[nodiscard]] Texture* getTextureForKey(const std::string& key) const;
    void removeTexture(const Texture* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

private:
    TextureCache() = default;
    [[nodiscard]] std::string keyFor(const std::string& name) const;

    std::unordered_map<std::string, RefPtr<Texture>> m_textures;
};

}  // namespace eng
