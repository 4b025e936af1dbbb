#pragma once

#include <optional>
#include <string>
#include <vector>

#include "golden/DumpListing.h"

namespace golden {

/// The listings of the dumps of one scripted run, kept as a text file beside
/// its script: a line "= NAME" opens the fields of the dump NAME, then one
/// line per field, its path and its value separated by a tab. Lines starting
/// with '#' are comments.
class GoldenListing {
public:
    struct Dump {
        std::string name;
        std::vector<DumpField> fields;
    };

    GoldenListing() = delete;

    [[nodiscard]] static std::string write(const std::vector<Dump>& dumps, const std::string& heading);
    /// Nothing, with `error` naming the line, when `text` is not such a file.
    [[nodiscard]] static std::optional<std::vector<Dump>> read(const std::string& text, std::string& error);

    /// Nothing when both runs listed the same; else the first difference in
    /// the order of the run (dumps in turn, fields in each dump's order),
    /// with its dump, frame and field named, and how much else differs.
    [[nodiscard]] static std::optional<std::string> firstDifference(const std::vector<Dump>& golden,
                                                                    const std::vector<Dump>& actual);
};

}  // namespace golden
