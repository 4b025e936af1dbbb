// contactsheet: lays the frames of atlases (.plist next to its page) and plain PNGs
// out in a grid over a checkered ground, optionally tinted, and prints which cell
// holds which name. For looking at the art; the build does not run it.
//   contactsheet --out sheet.png [--cell 128] [--columns 8] [--tint r,g,b] inputs...

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tools/common/CommandLine.h"
#include "tools/common/Image.h"

namespace fs = std::filesystem;

namespace {

// One cell of the sheet. Entries keep the order of the inputs, and an entry's index alone decides
// its cell and its number in the printed list.
struct Entry {
    std::string name;
    tools::Image image;
};

// Copies the w x h rectangle at (x, y) one RGBA pixel at a time. The rectangle must lie inside the
// page, since pixel() does not check its arguments.
tools::Image crop(const tools::Image& page, int x, int y, int w, int h) {
    tools::Image out(w, h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            std::copy(page.pixel(x + i, y + j), page.pixel(x + i, y + j) + 4, out.pixel(i, j));
        }
    }
    return out;
}

// Appends one entry per frame and leaves those already in the list alone. A file that cannot be
// opened reads as empty text, so it fails at the search for the texture name. A description
// without matching frames succeeds and adds nothing.
bool loadPlist(const std::string& path, std::vector<Entry>& entries) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::smatch m;
    std::regex tex("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
    if (!std::regex_search(s, m, tex)) {
        return false;
    }
    tools::Image page;
    std::string error;
    // The page name is taken relative to the .plist's own folder, so the tool works from any
    // current directory.
    if (!tools::readPng((fs::path(path).parent_path() / m[1].str()).string(), page, error)) {
        std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
        return false;
    }
    // Matches only a dictionary whose first key is "frame", with its numbers written without
    // blanks or signs: {{2,4},{30,20}} gives x 2, y 4, width 30, height 20.
    std::regex frame(
        "<key>([^<]+)</key>\\s*<dict>\\s*<key>frame</"
        "key>\\s*<string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), frame); it != std::sregex_iterator(); ++it) {
        const auto& f = *it;
        entries.push_back({f[1].str(), crop(page, std::stoi(f[2].str()), std::stoi(f[3].str()),
                                            std::stoi(f[4].str()), std::stoi(f[5].str()))});
    }
    return true;
}

// Returns the exit code: 2 for wrong usage, 1 for an input or output that fails, 0 when the sheet
// is written. One unreadable input ends the run before anything is drawn.
int run(int argc, char** argv) {
    tools::CommandLine cl = tools::CommandLine::parse(argc, argv);
    const std::string outPath = cl.get("--out");
    if (outPath.empty() || cl.positional.empty()) {
        std::fprintf(
            stderr,
            "usage: contactsheet --out sheet.png [--cell N] [--columns N] [--tint r,g,b] inputs...\n");
        return 2;
    }
    const int cell = static_cast<int>(cl.number("--cell", 128));
    const int columns = static_cast<int>(cl.number("--columns", 8));
    // White leaves colours as they are. Channels that --tint does not give keep 255, so "255,0"
    // still has full blue.
    int tint[3] = {255, 255, 255};
    if (cl.has("--tint")) {
        std::sscanf(cl.get("--tint").c_str(), "%d,%d,%d", &tint[0], &tint[1], &tint[2]);
    }
    std::vector<Entry> entries;
    for (const std::string& input : cl.positional) {
        // The ending is compared with its case, and any other input is read as a PNG.
        if (input.size() > 6 && input.substr(input.size() - 6) == ".plist") {
            if (!loadPlist(input, entries)) {
                std::fprintf(stderr, "contactsheet: cannot read %s\n", input.c_str());
                return 1;
            }
        } else {
            Entry e{fs::path(input).filename().string(), {}};
            std::string error;
            if (!tools::readPng(input, e.image, error)) {
                std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
                return 1;
            }
            entries.push_back(std::move(e));
        }
    }
    // Rounds up, so that a part-filled last row gets its space: 9 entries in 8 columns give (9 +
    // 7) / 8 = 2 rows.
    const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
    tools::Image sheet(columns * cell, rows * cell);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            // Dark and mid checks, so both white art and dark art stand out.
            bool check = ((x / 16) + (y / 16)) % 2 == 0;
            bool border = x % cell == 0 || y % cell == 0;
            std::uint8_t v = border ? 20 : (check ? 70 : 100);
            std::uint8_t* p = sheet.pixel(x, y);
            p[0] = v;
            p[1] = v;
            p[2] = static_cast<std::uint8_t>(v + 10);
            p[3] = 255;
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const tools::Image& img = entries[i].image;
        const int cx = static_cast<int>(i % columns) * cell;
        const int cy = static_cast<int>(i / columns) * cell;
        // Leaves 4 pixels free on each side and never enlarges. In a 128 cell a 240x60 image gets
        // fit 0.5, is drawn 120x30 and starts 4 right of and 49 below the cell's corner.
        const double fit = std::min(1.0, (cell - 8.0) / std::max(img.width, img.height));
        // At least one pixel each way, or a very thin image would vanish when scaled down.
        const int w = std::max(1, static_cast<int>(img.width * fit));
        const int h = std::max(1, static_cast<int>(img.height * fit));
        const int ox = cx + (cell - w) / 2;
        const int oy = cy + (cell - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Box-average the source area under this pixel.
                int sx0 = static_cast<int>(x / fit), sx1 = std::max(sx0 + 1, static_cast<int>((x + 1) / fit));
                // With fit 0.5, row 3 covers source rows 6 and 7. The max keeps at least one row
                // when rounding would leave none.
                int sy0 = static_cast<int>(y / fit), sy1 = std::max(sy0 + 1, static_cast<int>((y + 1) / fit));
                double acc[4] = {0, 0, 0, 0};
                int n = 0;
                for (int sy = sy0; sy < std::min(sy1, img.height); ++sy) {
                    for (int sx = sx0; sx < std::min(sx1, img.width); ++sx) {
                        const std::uint8_t* s = img.pixel(sx, sy);
                        double a = s[3] / 255.0;
                        for (int c = 0; c < 3; ++c) {
                            // Colour is weighted by its alpha, so the hidden colour of transparent
                            // pixels does not reach the average.
                            acc[c] += s[c] * a * tint[c] / 255.0;
                        }
                        acc[3] += a;
                        ++n;
                    }
                }
                // An image with a zero side has no source pixels; the ground stays, and the
                // divisions by n below are avoided.
                if (n == 0) {
                    continue;
                }
                std::uint8_t* d = sheet.pixel(ox + x, oy + y);
                double a = acc[3] / n;
                for (int c = 0; c < 3; ++c) {
                    // The averaged colour already carries its alpha, so only the ground is scaled.
                    // Two white and two clear pixels over a ground of 100 give 127.5 + 100 * 0.5,
                    // rounded to 178. The sheet's own alpha stays 255.
                    d[c] = static_cast<std::uint8_t>(std::lround(acc[c] / n + d[c] * (1 - a)));
                }
            }
        }
        // Column and row count from 0, and the size is that of the source image, not of the scaled
        // drawing.
        std::printf("%3zu (%d,%d) %s %dx%d\n", i, static_cast<int>(i % columns),
                    static_cast<int>(i / columns), entries[i].name.c_str(), img.width, img.height);
    }
    std::string error;
    if (!tools::writePng(outPath, sheet, error)) {
        std::fprintf(stderr, "contactsheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A number too long for an int in a .plist, say, ends here and not in std::terminate.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contactsheet: %s\n", e.what());
        return 1;
    }
}
