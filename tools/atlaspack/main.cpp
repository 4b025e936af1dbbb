// atlaspack: packs frames (SVG or PNG files) into one page image and its .plist.
//   atlaspack [--scale 2.5] [--pad 2] [--max 4096] --png page.png --plist page.plist inputs...
// A frame is named after its file with the extension ".png" ("pin.svg" -> "pin.png").

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/atlaspack/PlistWriter.h"
#include "tools/common/CommandLine.h"
#include "tools/common/RectPacker.h"
#include "tools/common/SvgRasteriser.h"

namespace fs = std::filesystem;

// Exit status 2 means bad usage, 1 a step that failed with a message on stderr, 0 both files
// written.
int main(int argc, char** argv) {
    tools::CommandLine cl = tools::CommandLine::parse(argc, argv);
    const std::string pngPath = cl.get("--png");
    const std::string plistPath = cl.get("--plist");
    if (pngPath.empty() || plistPath.empty() || cl.positional.empty()) {
        std::fprintf(stderr,
                     "usage: atlaspack [--scale S] [--pad P] [--max N] --png page.png --plist page.plist "
                     "inputs...\n");
        return 2;
    }
    // A missing or malformed number falls back to the default given here. The casts below drop a
    // fraction, so a pad of 2.9 becomes 2.
    const double scale = cl.number("--scale", 2.5);
    const int pad = static_cast<int>(cl.number("--pad", 2));
    const int maxSide = static_cast<int>(cl.number("--max", 4096));

    // By name, so the page and the plist come out the same whatever the input order.
    std::map<std::string, tools::Image> frames;
    for (const std::string& input : cl.positional) {
        // The directory and the extension are dropped, so a/pin.svg and b/pin.png both ask for
        // pin.png. They are refused here because emplace would silently keep the first image.
        std::string name = fs::path(input).stem().string() + ".png";
        if (frames.count(name)) {
            std::fprintf(stderr, "atlaspack: two inputs make the frame %s\n", name.c_str());
            return 1;
        }
        std::string error;
        tools::Image image;
        if (!tools::loadArt(input, scale, image, error)) {
            std::fprintf(stderr, "atlaspack: %s\n", error.c_str());
            return 1;
        }
        frames.emplace(name, std::move(image));
    }

    std::vector<tools::PackRect> boxes;
    for (const auto& [name, image] : frames) {
        // The padding goes on both sides: with a pad of 2, a 30x20 image asks for a 34x24 box.
        boxes.push_back({0, 0, image.width + 2 * pad, image.height + 2 * pad});
    }
    auto packed = tools::packIntoPage(boxes, maxSide);
    if (!packed) {
        std::fprintf(stderr, "atlaspack: the frames do not fit a %dx%d page\n", maxSide, maxSide);
        return 1;
    }

    tools::Image page(packed->pageWidth, packed->pageHeight);
    std::vector<tools::AtlasFrame> described;
    std::size_t index = 0;
    // The map is walked in the same order as when the boxes were made, which is what ties
    // placement number index to this image. The image sits pad pixels inside its box, with its
    // edge pixels repeated through the padding. The plist gets the inset position and the unpadded
    // size.
    for (const auto& [name, image] : frames) {
        const tools::PackRect& at = packed->placements[index++];
        tools::blitExtruded(page, image, at.x + pad, at.y + pad, pad);
        described.push_back({name, at.x + pad, at.y + pad, image.width, image.height});
    }

    std::string error;
    if (!tools::writePng(pngPath, page, error)) {
        std::fprintf(stderr, "atlaspack: %s\n", error.c_str());
        return 1;
    }
    std::ofstream plist(plistPath, std::ios::binary);
    // The texture is named without its directory, and the size is that of the packed page, which
    // can be smaller than maxSide.
    plist << tools::atlasPlist(described, fs::path(pngPath).filename().string(), page.width, page.height);
    // A failed open leaves the stream in a failed state, so this test catches that case too.
    if (!plist) {
        std::fprintf(stderr, "atlaspack: cannot write %s\n", plistPath.c_str());
        return 1;
    }
    return 0;
}
