/*
 * Loads bitmap fonts from their text description and answers lookups of glyphs, kerning and pages.
 * Loading resolves the file name, looks in a cache shared by all callers, and otherwise parses the
 * text line by line, fetching page images through the texture cache. Numbers are held to fixed
 * limits while reading, and glyphs are checked against the pages only after the last line, so the
 * lines may come in any order.
 */
#include "engine/render/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

#include "engine/core/FileUtils.h"
#include "engine/render/MissingResource.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

/// One line of the text format: a tag followed by key=value pairs, values
/// possibly in double quotes.
struct FntLine {
    // The tag, keys and values are views into the parsed text, which must outlive the line.
    std::string_view tag;
    std::map<std::string_view, std::string_view, std::less<>> values;

    // Reads the leading digits and ignores what follows, so 12px gives 12. Text that is no number,
    // or one too large for an int, leaves the fallback in place.
    [[nodiscard]] int integer(std::string_view key, int fallback = 0) const {
        auto it = values.find(key);
        if (it == values.end()) return fallback;
        int value = fallback;
        std::string_view text = it->second;
        // from_chars takes a minus sign but not a plus.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
    [[nodiscard]] std::string_view text(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? std::string_view{} : it->second;
    }
};

// Splits char id=65 x=10 into the tag char and the pairs id to 65 and x to 10. Quotes let a value
// hold spaces, a repeated key keeps its last value, and an empty line gives an empty tag, which
// matches nothing in init.
FntLine parseLine(std::string_view line) {
    FntLine out;
    std::size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpaces();
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.tag = line.substr(start, i - start);
    while (i < line.size()) {
        skipSpaces();
        start = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string_view key = line.substr(start, i - start);
        // A word without an equals sign is dropped, and the next round starts at the space after
        // it.
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string_view value;
        if (i < line.size() && line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line. The index then ends one past the
            // line's length, which the less-than tests tolerate.
            if (close == std::string_view::npos) close = line.size();
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        // The key is empty when a space stands before the equals sign; the value is still read
        // past, so it is not taken for a key.
        if (!key.empty()) out.values[key] = value;
    }
    return out;
}

// Packs the ordered pair into one number, the first character in the high half: 65 then 86 differs
// from 86 then 65.
std::uint64_t kerningKey(char32_t first, char32_t second) {
    return (static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint64_t>(second);
}

std::unordered_map<std::string, RefPtr<BitmapFont>>& loadedFonts() {
    static std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
    return fonts;
}

}  // namespace

// The cache is keyed by the resolved path, so different names for one file share a font. A failed
// load is not cached and is tried and reported again on the next call.
BitmapFont* BitmapFont::getOrLoad(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = files->fullPathForFilename(fntFile);
    if (path.empty()) {
        reportMissingResource("bitmap font", fntFile);
        return nullptr;
    }
    auto& fonts = loadedFonts();
    if (auto it = fonts.find(path); it != fonts.end()) return it->second.get();
    std::size_t slash = path.find_last_of('/');
    // Keeps the slash, so page names can be appended directly: fonts/a.fnt gives fonts/. A path
    // without a slash gives an empty directory.
    std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    BitmapFont* font = createWithText(files->getStringFromFile(path), directory);
    if (font == nullptr) {
        reportMissingResource("bitmap font", fntFile);
        return nullptr;
    }
    // Printed once per load, since later calls return from the cache above.
    if (font->wasClamped()) {
        std::fprintf(stderr, "arena: %s: font metrics out of range were clamped\n", fntFile.c_str());
    }
    // The cache's reference keeps the font alive after its autorelease.
    fonts.emplace(path, font);
    return font;
}

// Drops only the cache's references: a font retained elsewhere lives on, and the next getOrLoad
// reads the file anew.
void BitmapFont::removeLoadedFonts() { loadedFonts().clear(); }

BitmapFont* BitmapFont::createWithText(std::string_view text, const std::string& directory) {
    return createAutoreleased<BitmapFont>(text, directory);
}

// Fails when there is no common line, no page, or a page that is invalid or cannot be loaded. A
// char or kerning line with a missing or negative id is merely skipped.
bool BitmapFont::init(std::string_view text, const std::string& directory) {
    bool sawCommon = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        FntLine line = parseLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.tag == "info") {
            // A negative size asks for matching the cell height, which no
            // stand-in face can follow; it reads as unknown.
            m_faceSize = clamp(line.integer("size"), 0, kMaxMetric);
            m_outline = clamp(line.integer("outline"), 0, kMaxMetric);
        } else if (line.tag == "common") {
            sawCommon = true;
            m_lineHeight = clamp(line.integer("lineHeight"), 0, kMaxMetric);
            m_base = clamp(line.integer("base"), 0, kMaxMetric);
        } else if (line.tag == "page") {
            int id = line.integer("id", -1);
            std::string_view file = line.text("file");
            // The upper limit also bounds the page list, which is sized by the highest id and not
            // by the number of pages.
            if (id < 0 || id > 255 || file.empty()) return false;
            std::string pagePath = file.front() == '/' ? std::string(file) : directory + std::string(file);
            Texture* page = TextureCache::getInstance()->addImage(pagePath);
            if (page == nullptr) return false;
            if (page->getPixelsWide() > kMaxPageSize || page->getPixelsHigh() > kMaxPageSize) return false;
            // Ids may come in any order or leave gaps: page 2 read first makes three slots, with 0
            // and 1 null until their own lines arrive.
            if (m_pages.size() <= static_cast<std::size_t>(id))
                m_pages.resize(static_cast<std::size_t>(id) + 1);
            m_pages[static_cast<std::size_t>(id)] = page;
        } else if (line.tag == "char") {
            int id = line.integer("id", -1);
            if (id < 0) continue;
            BitmapGlyph glyph;
            glyph.x = clamp(line.integer("x"), 0, kMaxPageSize);
            glyph.y = clamp(line.integer("y"), 0, kMaxPageSize);
            glyph.width = clamp(line.integer("width"), 0, kMaxPageSize);
            glyph.height = clamp(line.integer("height"), 0, kMaxPageSize);
            glyph.xOffset = clamp(line.integer("xoffset"), -kMaxMetric, kMaxMetric);
            glyph.yOffset = clamp(line.integer("yoffset"), -kMaxMetric, kMaxMetric);
            glyph.xAdvance = clamp(line.integer("xadvance"), -kMaxMetric, kMaxMetric);
            // Left unclamped on purpose of the later check: pulling a bad page number into range
            // would draw the glyph from the wrong image, so such glyphs are erased after the loop.
            glyph.page = line.integer("page");
            m_glyphs[static_cast<char32_t>(id)] = glyph;
        } else if (line.tag == "kerning") {
            int first = line.integer("first", -1);
            int second = line.integer("second", -1);
            if (first < 0 || second < 0) continue;
            m_kernings[kerningKey(static_cast<char32_t>(first), static_cast<char32_t>(second))] =
                clamp(line.integer("amount"), -kMaxMetric, kMaxMetric);
        }
    }
    if (!sawCommon || m_pages.empty()) return false;
    // A glyph that names a page the font does not have would index past the pages.
    std::erase_if(m_glyphs, [this](const auto& entry) {
        auto page = static_cast<std::size_t>(entry.second.page);
        return entry.second.page < 0 || page >= m_pages.size() || m_pages[page] == nullptr;
    });
    // Pages are known only now; a rectangle reaching past its page would
    // sample outside the image.
    for (auto& entry : m_glyphs) {
        BitmapGlyph& glyph = entry.second;
        const Texture* page = m_pages[static_cast<std::size_t>(glyph.page)].get();
        // The corner is held first, so the space left for the size is never negative. On a page
        // 256 pixels wide, a glyph at x 250 with width 20 keeps 250 and gets width 6.
        glyph.x = clamp(glyph.x, 0, page->getPixelsWide());
        glyph.y = clamp(glyph.y, 0, page->getPixelsHigh());
        glyph.width = clamp(glyph.width, 0, page->getPixelsWide() - glyph.x);
        glyph.height = clamp(glyph.height, 0, page->getPixelsHigh() - glyph.y);
    }
    return true;
}

// Also remembers that some value was changed, and no later call resets it; getOrLoad warns on that
// mark. Low must not exceed high.
int BitmapFont::clamp(int value, int low, int high) {
    const int held = std::clamp(value, low, high);
    if (held != value) m_clamped = true;
    return held;
}

// Null for a character the font lacks. The pointer leads into the font's own table and must not
// outlive the font.
const BitmapGlyph* BitmapFont::getGlyph(char32_t code) const {
    auto it = m_glyphs.find(code);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

// A pair that is not listed has no adjustment, so zero stands for both absent and none.
int BitmapFont::getKerning(char32_t first, char32_t second) const {
    auto it = m_kernings.find(kerningKey(first, second));
    return it == m_kernings.end() ? 0 : it->second;
}

// Null means either an index past the end or a gap in the page ids.
Texture* BitmapFont::getPage(std::size_t index) const {
    return index < m_pages.size() ? m_pages[index].get() : nullptr;
}

}  // namespace eng
