#pragma once

#include <string>
#include <vector>

namespace golden {

/// One line of a listing: where in the dump, and what it held there.
struct DumpField {
    std::string path;
    std::string value;
};

/// A state dump as a flat list of named fields, so that two runs can be
/// compared field by field and a difference named by its place
/// (game.player.x). Numbers and texts keep the dump's own spelling.
///
/// Fields under `game` are listed one by one, except that a long run of
/// numbers or points (a snake's body, the pellets' places) is one field: its
/// length and a digest. The scene is listed by node: each node down to the
/// children of the layer's direct children is one field holding a digest of
/// its own members, and each node at that depth one holding a digest of its
/// whole subtree. Paths in the scene name each node by its type and its place
/// among its siblings (scene.GameLayer[0].HomeGui[5]).
class DumpListing {
public:
    DumpListing() = delete;

    /// The fields of the dump `text`, in the dump's order; empty with `error`
    /// set when `text` is not one JSON object.
    [[nodiscard]] static std::vector<DumpField> of(const std::string& text, std::string& error);

    /// Runs of numbers or points longer than this are listed as one field.
    static constexpr std::size_t kLongestListedRun = 8;
    /// Scene nodes deeper than this are folded into their ancestor's digest.
    static constexpr int kDeepestListedNode = 3;
};

}  // namespace golden
