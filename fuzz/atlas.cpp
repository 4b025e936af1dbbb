// A sprite atlas's property list, parsed and loaded as the game loads its
// atlases (every frame of it over one page image), and every frame made into
// a sprite and drawn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/render/Png.h"
#include "engine/render/PropertyList.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "fuzz/EdgeMutator.h"
#include "fuzz/FuzzSupport.h"
#include "support/TempDirectory.h"

namespace {

constexpr const char* kAtlas = "atlas.plist";
constexpr int kPageSide = 64;

class Folder {
public:
    Folder() : m_dir("fuzz-atlas") {
        // Four bytes for each pixel, 64 * 64 * 4 = 16384 in all, every one 0xFF, so the page is
        // plain white.
        const std::vector<std::uint8_t> white(kPageSide * kPageSide * 4, 0xFF);
        if (!eng::writePng(page(), kPageSide, kPageSide, white.data()))
            fuzz::fail("cannot write the atlas page");
        // This lets the loader find the property list by its bare name, kAtlas, in the directory
        // that atlas() writes to.
        eng::FileUtils::getInstance()->setSearchPaths({m_dir.slashed()});
    }
    [[nodiscard]] std::string page() const { return m_dir.file("atlas.png"); }
    [[nodiscard]] std::string atlas() const { return m_dir.file(kAtlas); }

private:
    testsupport::TempDirectory m_dir;
};

// Built at the first call and kept for later inputs, so the page is written once and only the
// property list changes from run to run.
const Folder& folder() {
    static const Folder instance;
    return instance;
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    // A parse of our own, needed only for the frame names to ask the cache for; the loader is
    // given the file instead.
    const std::optional<eng::Value> root = eng::parsePropertyList(text);

    fuzz::writeFile(folder().atlas(), text);
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // The page is given, so that no input can point the loader at other files.
    if (frames->addSpriteFramesWithFile(kAtlas, folder().page()) && root &&
        root->getType() == eng::Value::Type::Map) {
        const eng::ValueMap& dict = root->asValueMap();
        if (auto it = dict.find("frames");
            it != dict.end() && it->second.getType() == eng::Value::Type::Map) {
            eng::RecordingRenderer renderer({200.0f, 100.0f});
            renderer.beginFrame({0, 0, 0, 255});
            for (const auto& entry : it->second.asValueMap()) {
                // A name listed under "frames" may still give no sprite, so a null result is
                // skipped.
                if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(entry.first)) {
                    (void)sprite->getBoundingBox();
                    // Flips the y axis within the 100 high frame: y becomes 100 - y, so 0 lands on
                    // 100 and 30 on 70.
                    sprite->visit(renderer, eng::AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 100.0f});
                }
            }
        }
    }
    // The cache is one instance shared by all runs; frames left in it could answer for names in
    // the next input. This also runs after a failed load.
    frames->removeSpriteFrames();
    eng::AutoreleasePool::instance().drain();
    return 0;
}
