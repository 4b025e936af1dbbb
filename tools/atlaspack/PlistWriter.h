#pragma once

// Writes a sprite atlas description in the property-list form that texture packers
// use (format 2): a "frames" dictionary and a "metadata" dictionary.

#include <string>
#include <vector>

namespace tools {

struct AtlasFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::string atlasPlist(const std::vector<AtlasFrame>& frames, const std::string& textureFile, int pageWidth,
                       int pageHeight);

}  // namespace tools
