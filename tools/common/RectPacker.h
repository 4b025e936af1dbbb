#pragma once

// Maximal-rectangles bin packing (best short side fit), used for atlas pages and
// font pages. Header-only so the tests can check its invariants directly.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace tools {

struct PackRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RectPacker {
public:
    RectPacker(int width, int height) : m_width(width), m_height(height) {
        m_free.push_back({0, 0, width, height});
    }

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Places a width x height box; nothing when it does not fit in the free space left.
    std::optional<PackRect> insert(int width, int height) {
        if (width <= 0 || height <= 0) {
            return PackRect{0, 0, 0, 0};
        }
        int bestShort = std::numeric_limits<int>::max();
        int bestLong = std::numeric_limits<int>::max();
        std::optional<PackRect> best;
        for (const PackRect& f : m_free) {
            if (f.width >= width && f.height >= height) {
                int leftoverX = f.width - width;
                int leftoverY = f.height - height;
                int shortSide = std::min(leftoverX, leftoverY);
                int longSide = std::max(leftoverX, leftoverY);
                if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
                    bestShort = shortSide;
                    bestLong = longSide;
                    best = PackRect{f.x, f.y, width, height};
                }
            }
        }
        if (best) {
            place(*best);
        }
        return best;
    }

private:
    static bool overlaps(const PackRect& a, const PackRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    static bool contains(const PackRect& outer, const PackRect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }

    void place(const PackRect& used) {
        std::vector<PackRect> next;
        next.reserve(m_free.size() + 4);
        for (const PackRect& f : m_free) {
            if (!overlaps(f, used)) {
                next.push_back(f);
                continue;
            }
            // Split the free rectangle into the up to four maximal pieces around the used one.
            if (used.x > f.x) {
                next.push_back({f.x, f.y, used.x - f.x, f.height});
            }
            if (used.x + used.width < f.x + f.width) {
                int x = used.x + used.width;
                next.push_back({x, f.y, f.x + f.width - x, f.height});
            }
            if (used.y > f.y) {
                next.push_back({f.x, f.y, f.width, used.y - f.y});
            }
            if (used.y + used.height < f.y + f.height) {
                int y = used.y + used.height;
                next.push_back({f.x, y, f.width, f.y + f.height - y});
            }
        }
        // Drop free rectangles contained in others, so the list stays small.
        std::vector<PackRect> pruned;
        pruned.reserve(next.size());
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool redundant = false;
            for (std::size_t j = 0; j < next.size() && !redundant; ++j) {
                if (i != j && contains(next[j], next[i])) {
                    // Of two identical rectangles keep the first one only.
                    redundant = !contains(next[i], next[j]) || j < i;
                }
            }
            if (!redundant) {
                pruned.push_back(next[i]);
            }
        }
        m_free = std::move(pruned);
    }

    int m_width;
    int m_height;
    std::vector<PackRect> m_free;
};

// Packs boxes (already including any padding) into the smallest power-of-two page
// up to maxSide that holds them all, larger boxes first. Returns the page size and
// one placement per box in input order, or nothing when they do not fit.
struct PackResult {
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<PackRect> placements;
};

inline std::optional<PackResult> packIntoPage(const std::vector<PackRect>& boxes, int maxSide) {
    std::vector<std::size_t> order(boxes.size());
    long long area = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        order[i] = i;
        area += static_cast<long long>(boxes[i].width) * boxes[i].height;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int sa = std::max(boxes[a].width, boxes[a].height);
        int sb = std::max(boxes[b].width, boxes[b].height);
        if (sa != sb) {
            return sa > sb;
        }
        return boxes[a].width * boxes[a].height > boxes[b].width * boxes[b].height;
    });
    std::vector<std::pair<int, int>> sizes;
    for (int w = 16; w <= maxSide; w *= 2) {
        for (int h = w / 2; h <= w * 2 && h <= maxSide; h *= 2) {
            if (h >= 16 && static_cast<long long>(w) * h >= area) {
                sizes.emplace_back(w, h);
            }
        }
    }
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        long long aa = static_cast<long long>(a.first) * a.second;
        long long ab = static_cast<long long>(b.first) * b.second;
        if (aa != ab) {
            return aa < ab;
        }
        return a.first > b.first;  // wide pages first: rows of frames read better in a viewer
    });
    for (const auto& [w, h] : sizes) {
        RectPacker packer(w, h);
        PackResult result;
        result.pageWidth = w;
        result.pageHeight = h;
        result.placements.resize(boxes.size());
        bool ok = true;
        for (std::size_t index : order) {
            auto placed = packer.insert(boxes[index].width, boxes[index].height);
            if (!placed) {
                ok = false;
                break;
            }
            result.placements[index] = *placed;
        }
        if (ok) {
            return result;
        }
    }
    return std::nullopt;
}

}  // namespace tools
