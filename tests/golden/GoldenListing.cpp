/*
 * Writes the listings of a run as text, reads them back and compares two runs. read undoes write
 * except for the heading, which it skips as comments. firstDifference pairs the dumps by position
 * and leaves the fields of each pair to compareDump, which matches them by path. Its message
 * details the first dump that differs and only names the later ones.
 */
#include "golden/GoldenListing.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace golden {

namespace {

// The value of the dump's top-level "frame" field, for use in messages; "?" if the dump has none.
std::string frameOf(const GoldenListing::Dump& dump) {
    for (const DumpField& field : dump.fields) {
        if (field.path == "frame") return field.value;
    }
    return "?";
}

/// The first field of `actual` that `golden` does not hold alike, or the first
/// of `golden` that `actual` lacks; and how many fields differ in all.
std::optional<std::string> compareDump(const GoldenListing::Dump& golden, const GoldenListing::Dump& actual,
                                       std::size_t& differing) {
    // Points at the values in `golden`, which outlives the map, so long values are not copied.
    std::map<std::string, const std::string*> expected;
    for (const DumpField& field : golden.fields) expected[field.path] = &field.value;
    std::optional<std::string> first;
    std::map<std::string, bool> seen;
    // The actual fields go first, so a missing field is the one reported only if no field present
    // differs.
    for (const DumpField& field : actual.fields) {
        seen[field.path] = true;
        const auto found = expected.find(field.path);
        if (found == expected.end()) {
            ++differing;
            if (!first) first = field.path + " is " + field.value + ", a field the golden run did not have";
        } else if (*found->second != field.value) {
            ++differing;
            if (!first) first = field.path + " is " + field.value + ", the golden run had " + *found->second;
        }
    }
    // Looks the other way round, for fields the first loop could not meet because `actual` lacks
    // them.
    for (const DumpField& field : golden.fields) {
        if (seen.count(field.path)) continue;
        ++differing;
        if (!first) first = field.path + " is missing, the golden run had " + field.value;
    }
    return first;
}

}  // namespace

std::string GoldenListing::write(const std::vector<Dump>& dumps, const std::string& heading) {
    std::string text;
    // Each line of the heading needs its own "# ", or read would refuse the second one as neither
    // a name nor a field.
    std::istringstream lines(heading);
    for (std::string line; std::getline(lines, line);) text += "# " + line + "\n";
    for (const Dump& dump : dumps) {
        text += "= " + dump.name + "\n";
        // read splits at the line end and the first tab, so a path must contain neither; a value
        // may hold tabs but no line break.
        for (const DumpField& field : dump.fields) text += field.path + "\t" + field.value + "\n";
    }
    return text;
}

std::optional<std::vector<GoldenListing::Dump>> GoldenListing::read(const std::string& text,
                                                                    std::string& error) {
    std::vector<Dump> dumps;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counts skipped lines too, so the number in an error matches the file.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("= ", 0) == 0) {
            dumps.push_back({line.substr(2), {}});
            continue;
        }
        const std::size_t tab = line.find('\t');
        // A field ahead of the first "= NAME" line has no dump to belong to, and back() must not
        // be called on an empty list.
        if (dumps.empty() || tab == std::string::npos) {
            error = "line " + std::to_string(number) + " is neither a dump's name nor a field";
            return std::nullopt;
        }
        dumps.back().fields.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return dumps;
}

std::optional<std::string> GoldenListing::firstDifference(const std::vector<Dump>& golden,
                                                          const std::vector<Dump>& actual) {
    std::optional<std::string> first;
    std::vector<std::string> laterDumps;
    // Runs to the longer of the two, so that dumps beyond the end of either run are reported. A
    // dump missing in the middle shifts those after it, and they then differ by name.
    for (std::size_t i = 0; i < std::max(golden.size(), actual.size()); ++i) {
        std::string difference;
        if (i >= golden.size()) {
            difference = "dump " + actual[i].name + " was not in the golden run";
        } else if (i >= actual.size()) {
            difference = "dump " + golden[i].name + " of the golden run was not written";
        } else if (golden[i].name != actual[i].name) {
            difference = "dump " + actual[i].name + " stands where the golden run wrote " + golden[i].name;
        } else {
            // compareDump adds to this count, so it starts at zero for each pair.
            std::size_t differing = 0;
            const std::optional<std::string> field = compareDump(golden[i], actual[i], differing);
            if (!field) continue;
            difference = actual[i].name + " (frame " + frameOf(actual[i]) + "): " + *field;
            // The field already named is taken off: with three fields differing, the message says
            // 2 more.
            if (differing > 1)
                difference += " (" + std::to_string(differing - 1) + " more fields of it differ)";
        }
        if (!first) {
            first = difference;
        } else {
            laterDumps.push_back(i < actual.size() ? actual[i].name : golden[i].name);
        }
    }
    if (first && !laterDumps.empty()) {
        *first += "; later dumps that differ too:";
        for (const std::string& name : laterDumps) *first += " " + name;
    }
    return first;
}

}  // namespace golden
