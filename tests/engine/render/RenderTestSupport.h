#pragma once

#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Geometry.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/TempDirectory.h"

namespace eng::test {

/// A fresh directory under the system's temporary folder, removed again at
/// the end, made the first resource search path while it lives; the content
/// scale factor is set for the test and put back afterwards. At the end the
/// autorelease pool is drained and the texture and frame caches emptied.
class ResourceDir {
public:
    explicit ResourceDir(float contentScale = 1.0f) {
        m_savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(m_dir.path().string(), true);
        m_savedScale = Director::getInstance()->getContentScaleFactor();
        Director::getInstance()->setContentScaleFactor(contentScale);
    }
    ~ResourceDir() {
        AutoreleasePool::instance().drain();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        Director::getInstance()->setContentScaleFactor(m_savedScale);
    }
    ResourceDir(const ResourceDir&) = delete;
    ResourceDir& operator=(const ResourceDir&) = delete;

    [[nodiscard]] std::string path(const std::string& name) const { return m_dir.file(name); }

    void writeText(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    /// `pixel(x, y)` gives each pixel's colour, (0, 0) the top left.
    void writeImage(const std::string& name, int width, int height,
                    const std::function<RGBA8(int, int)>& pixel) const {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                RGBA8 c = pixel(x, y);
                rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
            }
        }
        if (!writePng(path(name), width, height, rgba.data()))
            throw std::runtime_error("cannot write " + name);
    }
    void writeSolidImage(const std::string& name, int width, int height, RGBA8 color) const {
        writeImage(name, width, height, [color](int, int) { return color; });
    }

private:
    testsupport::TempDirectory m_dir{"render"};
    std::vector<std::string> m_savedPaths;
    float m_savedScale = 1.0f;
};

/// Design space (y up) of a frame `height` pixels tall, one pixel per unit.
inline AffineTransform designToFrame(float height) { return {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, height}; }

}  // namespace eng::test
