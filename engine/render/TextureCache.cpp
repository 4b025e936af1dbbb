/*
 * The cache maps keys to textures and holds a reference to each, so the raw pointers it hands out
 * stay valid while the entry remains. Files are stored under their resolved path, but `addTexture`
 * keeps its key as given, so lookup and removal by key try both forms.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/FileUtils.h"
#include "engine/render/MissingResource.h"

namespace eng {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

// A name that resolves to no file is its own key.
std::string TextureCache::keyFor(const std::string& name) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    return path.empty() ? name : path;
}

Texture* TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    std::string key = keyFor(filename);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second.get();
    Texture* texture = Texture::createWithImageFile(key);
    if (texture == nullptr) {
        reportMissingResource("image", filename);
        return nullptr;
    }
    // Only successes are stored, so a failed name is tried again on the next call.
    m_textures.emplace(key, texture);
    return texture;
}

void TextureCache::addTexture(Texture* texture, const std::string& key) {
    if (texture == nullptr) return;
    m_textures[key] = texture;
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = m_textures.find(keyFor(key));
    if (it == m_textures.end()) it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

// One texture may sit under several keys; every such entry goes.
void TextureCache::removeTexture(const Texture* texture) {
    std::erase_if(m_textures, [texture](const auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (m_textures.erase(keyFor(key)) == 0) m_textures.erase(key);
}

void TextureCache::removeAllTextures() { m_textures.clear(); }

}  // namespace eng
