/*
 * Turns built resource files into plain structs and strings that the asset tests can check.
 * loadAtlas reads a property list through readText and eng::parsePropertyList, then converts its
 * brace-delimited text to numbers with parseRectText. A fault in one frame's entry is noted in
 * Atlas::problems and does not stop the load, so nullopt means the whole file was missing or
 * unusable. manifestNames works apart from the atlases, on a text file in the source tree.
 */
#include "BuiltResources.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/Value.h"
#include "engine/render/PropertyList.h"

namespace assets_test {

// A file that cannot be opened gives an empty string, so callers cannot tell it from an empty
// file. Binary mode leaves the bytes untouched, which WAVE and TrueType data need.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string>& atlasNames() {
    static const std::vector<std::string> names = {"tp_ui.plist", "tp_snakes.plist", "tp_cells.plist",
                                                   "tp_skin_icons.plist"};
    return names;
}

std::optional<FrameRect> parseRectText(const std::string& text) {
    FrameRect r;
    char tail = 0;
    // The trailing %c catches text after the closing braces: "{{1,2},{3,4}}" converts 4 items and
    // is accepted, "{{1,2},{3,4}}x" converts 5 and is not.
    if (std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}%c", &r.x, &r.y, &r.width, &r.height, &tail) == 4) {
        return r;
    }
    // The size form fills only width and height, so x and y stay 0.
    if (std::sscanf(text.c_str(), "{%d,%d}%c", &r.width, &r.height, &tail) == 2) {
        return r;
    }
    return std::nullopt;
}

std::optional<Atlas> loadAtlas(const std::string& plistName) {
    const auto path = resourceDir() / plistName;
    if (!std::filesystem::exists(path)) {
        return std::nullopt;
    }
    auto root = eng::parsePropertyList(readText(path));
    if (!root || root->getType() != eng::Value::Type::Map) {
        return std::nullopt;
    }
    const eng::ValueMap& top = root->asValueMap();
    Atlas atlas;
    atlas.name = plistName;
    auto meta = top.find("metadata");
    if (meta != top.end() && meta->second.getType() == eng::Value::Type::Map) {
        const eng::ValueMap& m = meta->second.asValueMap();
        auto get = [&](const char* key) {
            auto it = m.find(key);
            return it == m.end() ? eng::Value() : it->second;
        };
        atlas.format = get("format").asInt();
        atlas.textureFile = get("textureFileName").asString();
        atlas.realTextureFile = get("realTextureFileName").asString();
        if (auto size = parseRectText(get("size").asString())) {
            atlas.width = size->width;
            atlas.height = size->height;
        }
    }
    auto frames = top.find("frames");
    // An atlas without a frames dictionary is still returned, with its metadata and an empty
    // frames map, so callers must check for frames themselves.
    if (frames == top.end() || frames->second.getType() != eng::Value::Type::Map) {
        return atlas;
    }
    for (const auto& [name, entry] : frames->second.asValueMap()) {
        if (entry.getType() != eng::Value::Type::Map) {
            atlas.problems[name] = "not a dictionary";
            continue;
        }
        const eng::ValueMap& f = entry.asValueMap();
        auto text = [&](const char* key) {
            auto it = f.find(key);
            return it == f.end() ? std::string() : it->second.asString();
        };
        auto frame = parseRectText(text("frame"));
        auto source = parseRectText(text("sourceSize"));
        auto colour = parseRectText(text("sourceColorRect"));
        auto rotated = f.find("rotated");
        // The chain records only the first fault of a frame. This test must come first, because
        // the size comparison at the end dereferences all three optionals.
        if (!frame || !source || !colour) {
            atlas.problems[name] = "frame, sourceSize or sourceColorRect missing or malformed";
        } else if (text("offset") != "{0,0}") {
            atlas.problems[name] = "offset is not {0,0}";
        } else if (rotated == f.end() || rotated->second.getType() != eng::Value::Type::Boolean ||
                   rotated->second.asBool()) {
            atlas.problems[name] = "rotated is not false";
        } else if (source->width != frame->width || source->height != frame->height || colour->x != 0 ||
                   colour->y != 0 || colour->width != frame->width || colour->height != frame->height) {
            // Frames must be untrimmed: a 40x30 frame needs sourceSize {40,30} and sourceColorRect
            // {{0,0},{40,30}}.
            atlas.problems[name] = "source size or colour rectangle differ from the frame";
        }
        // A readable rectangle is kept even when the entry has a problem, so one name can be in
        // both maps.
        if (frame) {
            atlas.frames[name] = *frame;
        }
    }
    return atlas;
}

std::vector<std::string> manifestNames() {
    std::vector<std::string> names;
    std::istringstream lines(readText(sourceDir() / "assets" / "manifest"));
    std::string line;
    while (std::getline(lines, line)) {
        if (auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        // The carriage return is trimmed too, since the binary read leaves it at the end of CRLF
        // lines.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            continue;
        }
        const auto last = line.find_last_not_of(" \t\r");
        names.push_back(line.substr(first, last - first + 1));
    }
    return names;
}

}  // namespace assets_test
