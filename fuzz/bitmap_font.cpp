// A bitmap font in its text form (.fnt), loaded as the game loads its fonts,
// then used by a label the way the game's labels use one: text laid out,
// wrapped, aligned and drawn.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/render/BitmapFont.h"
#include "engine/render/Png.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Label.h"
#include "fuzz/EdgeMutator.h"
#include "fuzz/FuzzSupport.h"
#include "support/TempDirectory.h"

namespace {

constexpr const char* kFont = "font.fnt";
constexpr int kPageSide = 64;
/// The page names of the game's own fonts and of hand-made ones.
constexpr const char* kPages[] = {"Arial_Rounded_MT_Bold.png", "Arial_stroke.png", "page.png", "page1.png"};

class Folder {
public:
    Folder() : m_dir("fuzz-font") {
        const std::vector<std::uint8_t> white(kPageSide * kPageSide * 4, 0xFF);
        for (const char* page : kPages) {
            if (!eng::writePng(m_dir.file(page), kPageSide, kPageSide, white.data()))
                fuzz::fail("cannot write a font page");
        }
        eng::FileUtils::getInstance()->setSearchPaths({m_dir.slashed()});
    }
    [[nodiscard]] std::string font() const { return m_dir.file(kFont); }

private:
    testsupport::TempDirectory m_dir;
};

const Folder& folder() {
    static const Folder instance;
    return instance;
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    // A page named by a path could be any file of this machine (a device that
    // never ends, say); the game's fonts name pages beside them, and so do we.
    if (text.find('/') != std::string::npos) return 0;
    fuzz::writeFile(folder().font(), text);
    eng::BitmapFont::removeLoadedFonts();

    // Every layout of a font that did not load reads the file again, so the
    // label is laid out only as often as the cases need.
    eng::Label* label =
        eng::Label::createWithBMFont(kFont, "Arena 1234 AV To Wy", eng::TextHAlignment::Right, 40.0f);
    label->setString("Score: 98765\nGame Over!  \xc3\xa9\xe2\x82\xac\xf0\x9f\x90\x8d \x7f");
    label->setDimensions(120.0f, 30.0f);
    (void)label->getStringNumLines();
    (void)label->getLineHeight();
    eng::RecordingRenderer renderer({200.0f, 100.0f});
    renderer.beginFrame({0, 0, 0, 255});
    label->visit(renderer, eng::AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 100.0f});
    eng::AutoreleasePool::instance().drain();
    return 0;
}
