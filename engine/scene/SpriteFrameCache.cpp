/*
 * Loads property-list atlases and serves their frames by name. load() resolves the path, parses
 * the list, finds the page texture and turns each entry into a SpriteFrame through geometryOf(),
 * which evens out the differing key layouts. Two tables are kept in step: m_frames maps names and
 * aliases to frames, and m_atlases records which names each resolved file brought in, so that a
 * file is loaded once and can be removed as a unit.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdlib>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/render/MissingResource.h"
#include "engine/render/PropertyList.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

/// The numbers of "{{x,y},{w,h}}" or "{x,y}" in order.
std::vector<float> numbersIn(const std::string& text) {
    // Braces, commas and spaces are simply skipped, so "{{2,3},{40,50}}" yields 2, 3, 40, 50 and
    // the nesting is not checked.
    std::vector<float> numbers;
    const char* p = text.c_str();
    while (*p != '\0') {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            // A lone sign or dot is not a number and strtof() does not advance; stepping over it
            // keeps the loop from running forever.
            if (end == p) {
                ++p;
                continue;
            }
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

// The result points into the map, so it must not outlive it.
const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// A missing key counts as zero.
float number(const ValueMap& map, const char* key) {
    const Value* v = find(map, key);
    return v == nullptr ? 0.0f : v->asFloat();
}

bool flag(const ValueMap& map, const char* key) {
    const Value* v = find(map, key);
    return v != nullptr && v->asBool();
}

Rect rectOf(const ValueMap& map, const char* key) {
    const Value* v = find(map, key);
    if (v == nullptr) return {};
    std::vector<float> n = numbersIn(v->asString());
    // Too few numbers give an empty rectangle, and extra ones are ignored.
    return n.size() >= 4 ? Rect{n[0], n[1], n[2], n[3]} : Rect{};
}

Point2 pointOf(const ValueMap& map, const char* key) {
    const Value* v = find(map, key);
    if (v == nullptr) return {};
    std::vector<float> n = numbersIn(v->asString());
    return n.size() >= 2 ? Point2{n[0], n[1]} : Point2{};
}

Size2 sizeOf(const ValueMap& map, const char* key) {
    Point2 p = pointOf(map, key);
    return {p.x, p.y};
}

struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Point2 offset;
    Size2 originalSize;
    std::vector<std::string> aliases;
};

/// Frame rectangle (upright size), rotation, trim offset (x right, y up, from
/// the untrimmed centre) and untrimmed size, all in page pixels.
FrameGeometry geometryOf(const ValueMap& frame, int format) {
    FrameGeometry g;
    // Format 0 holds separate numbers and has no rotation, and format 3 has its own key names. Any
    // other format number is read with the keys of the last branch.
    if (format == 0) {
        g.rect = {number(frame, "x"), number(frame, "y"), number(frame, "width"), number(frame, "height")};
        g.offset = {number(frame, "offsetX"), number(frame, "offsetY")};
        g.originalSize = {number(frame, "originalWidth"), number(frame, "originalHeight")};
    } else if (format == 3) {
        g.rect = rectOf(frame, "textureRect");
        g.rotated = flag(frame, "textureRotated");
        g.offset = pointOf(frame, "spriteOffset");
        g.originalSize = sizeOf(frame, "spriteSourceSize");
        Size2 trimmed = sizeOf(frame, "spriteSize");
        // The separate trimmed size replaces the rectangle's own, but only when both sides are
        // positive.
        if (trimmed.width > 0.0f && trimmed.height > 0.0f) g.rect.size = trimmed;
        if (const Value* aliases = find(frame, "aliases");
            aliases != nullptr && aliases->getType() == Value::Type::Vector) {
            for (const Value& alias : aliases->asValueVector()) g.aliases.push_back(alias.asString());
        }
    } else {
        g.rect = rectOf(frame, "frame");
        g.rotated = flag(frame, "rotated");
        g.originalSize = sizeOf(frame, "sourceSize");
        if (find(frame, "offset") != nullptr) {
            g.offset = pointOf(frame, "offset");
        } else if (find(frame, "sourceColorRect") != nullptr) {
            // The trimmed rectangle within the untrimmed picture, from its top left.
            Rect color = rectOf(frame, "sourceColorRect");
            // Converts a top-left, y-down rectangle to a centre offset with y up. For an untrimmed
            // 100 x 80 picture and a rectangle at (10, 5) sized 60 x 40, the centre is (40, 25)
            // and the offset is (40 - 50, 40 - 25) = (-10, 15).
            g.offset = {color.midX() - g.originalSize.width * 0.5f,
                        g.originalSize.height * 0.5f - color.midY()};
        }
    }
    return g;
}

// Keeps the trailing slash so a file name can be appended directly; a path without a slash gives
// an empty string.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    std::size_t dot = path.find_last_of('.');
    std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory: "ui.v2/hero" becomes "ui.v2/hero.png",
    // while "ui/hero.plist" becomes "ui/hero.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return load(plist, "", false); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return load(plist, textureFile, true);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    return !path.empty() && m_atlases.contains(path);
}

bool SpriteFrameCache::load(const std::string& plist, const std::string& textureFile, bool textureGiven) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(plist);
    // Atlases are keyed by resolved path, so two spellings of one file count as the same. A
    // repeated load succeeds without reading anything, even if another texture file is named.
    if (!path.empty() && m_atlases.contains(path)) return true;
    std::optional<Value> root;
    if (!path.empty()) root = parsePropertyList(files->getStringFromFile(path));
    if (!root || root->getType() != Value::Type::Map) {
        reportMissingResource("sprite atlas", plist);
        return false;
    }
    const ValueMap& dict = root->asValueMap();
    const Value* framesValue = find(dict, "frames");
    if (framesValue == nullptr || framesValue->getType() != Value::Type::Map) {
        reportMissingResource("sprite atlas", plist);
        return false;
    }
    // Stays 0 when there is no metadata.
    int format = 0;
    std::string pageName;
    if (const Value* metadata = find(dict, "metadata");
        metadata != nullptr && metadata->getType() == Value::Type::Map) {
        const ValueMap& meta = metadata->asValueMap();
        // The value's own conversion holds a number past an int to its ends,
        // where a cast from float would be undefined.
        if (const Value* formatValue = find(meta, "format")) format = formatValue->asInt();
        if (const Value* name = find(meta, "textureFileName")) pageName = name->asString();
        if (pageName.empty()) {
            if (const Value* name = find(meta, "realTextureFileName")) pageName = name->asString();
        }
    }

    std::string pagePath;
    // The caller's texture path is used as given, while a page name from the list is relative to
    // the list's directory unless it starts with a slash. With neither, the page is expected
    // beside the list under the same name.
    if (textureGiven) {
        pagePath = textureFile;
    } else if (!pageName.empty()) {
        pagePath = pageName.front() == '/' ? pageName : directoryOf(path) + pageName;
    } else {
        pagePath = withPngExtension(path);
    }
    Texture* texture = TextureCache::getInstance()->addImage(pagePath);
    // Checked before m_atlases gains an entry, so an atlas whose texture failed can be tried again
    // later.
    if (texture == nullptr) return false;

    std::unordered_set<std::string>& names = m_atlases[path];
    for (const auto& [name, value] : framesValue->asValueMap()) {
        if (value.getType() != Value::Type::Map) continue;
        FrameGeometry g = geometryOf(value.asValueMap(), format);
        SpriteFrame* frame =
            SpriteFrame::createWithTextureInPixels(texture, g.rect, g.rotated, g.offset, g.originalSize);
        if (frame == nullptr) continue;
        // A name already in the cache is replaced by the newer frame.
        m_frames[name] = frame;
        names.insert(name);
        for (const std::string& alias : g.aliases) {
            // Aliases share the frame object, and recording them lets removal by file drop them
            // too.
            m_frames[alias] = frame;
            names.insert(alias);
        }
    }
    return true;
}

// Frames added by hand are not tied to an atlas file.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame != nullptr) m_frames[name] = frame;
}

// The cache keeps its own reference; a caller that needs the frame after a removal must hold one
// too.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    m_frames.clear();
    // Without this, load() would still regard the files as loaded and would not bring their frames
    // back.
    m_atlases.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // An unresolved name gives an empty path, which load() never registers, so nothing is removed.
    auto it = m_atlases.find(FileUtils::getInstance()->fullPathForFilename(plist));
    if (it == m_atlases.end()) return;
    for (const std::string& name : it->second) m_frames.erase(name);
    m_atlases.erase(it);
}

// The atlas still counts as loaded, and aliases of the frame keep working.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

}  // namespace eng
