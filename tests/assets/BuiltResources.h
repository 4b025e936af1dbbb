#pragma once

// Reading the built resources (build/resources) for the asset tests: atlases as
// the engine parses them, page images, name lists.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace assets_test {

inline std::filesystem::path resourceDir() { return ARENA_RESOURCE_DIR; }
inline std::filesystem::path sourceDir() { return ARENA_SOURCE_DIR; }

std::string readText(const std::filesystem::path& path);

struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Atlas {
    std::string name;         // "tp_ui.plist"
    std::string textureFile;  // metadata textureFileName
    std::string realTextureFile;
    int format = 0;
    int width = 0;  // metadata size
    int height = 0;
    std::map<std::string, FrameRect> frames;
    std::map<std::string, std::string> problems;  // frame -> what is wrong with its entry
};

// Parsed through the engine's property-list reader; nothing when the file is
// missing or not a property list.
std::optional<Atlas> loadAtlas(const std::string& plistName);

// The four atlases the game loads.
const std::vector<std::string>& atlasNames();

// Non-comment, non-blank lines of assets/manifest.
std::vector<std::string> manifestNames();

// "{{x,y},{w,h}}" / "{w,h}" as texture packers write them.
std::optional<FrameRect> parseRectText(const std::string& text);

}  // namespace assets_test
