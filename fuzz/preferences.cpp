// The preference store's file ("preferences" in the writable directory), read
// as the store reads it at its first access, then written back by a flush.
//
// Promises checked on every input:
// - what was read serialises to a text that reads back as the same;
// - under a good header every line that is good on its own is kept (the last
//   of several for one key), whatever the other lines hold; a line end of
//   CR LF and a missing final line feed are good;
// - a flush never loses a setting that was read, and a file that did not
//   read whole survives byte for byte somewhere in the directory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "fuzz/EdgeMutator.h"
#include "fuzz/FuzzSupport.h"
#include "support/TempDirectory.h"

namespace {

constexpr std::string_view kHeader = "arena-preferences 1";

/// The lines of `text` without their line ends (LF or CR LF); a last line
/// without a line feed is still a line.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

/// The one setting `line` holds when it is the only line of a file, if any.
/// It ends in CR LF, so that a CR of its own stays in it, as in the whole text.
bool readAlone(std::string_view line, eng::ValueMap& one) {
    std::string file(kHeader);
    file += '\n';
    file += line;
    file += "\r\n";
    (void)eng::UserDefault::parse(file, one);
    return one.size() == 1;
}

std::string canonical(const eng::ValueMap& values) { return eng::UserDefault::serialize(values); }

const testsupport::TempDirectory& folder() {
    static const testsupport::TempDirectory dir("fuzz-preferences");
    return dir;
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);

    eng::ValueMap values;
    (void)eng::UserDefault::parse(text, values);
    eng::ValueMap again;
    (void)eng::UserDefault::parse(canonical(values), again);
    fuzz::check(canonical(again) == canonical(values),
                "the preferences read do not write back as themselves");

    // What a line-by-line reader keeps, and whether the file read whole.
    const std::vector<std::string_view> lines = linesOf(text);
    const bool goodHeader = !lines.empty() && lines.front() == kHeader;
    bool whole = text.empty() || goodHeader;
    eng::ValueMap expected;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;  // a blank line holds nothing either way
        eng::ValueMap one;
        if (readAlone(lines[i], one)) {
            expected[one.begin()->first] = one.begin()->second;
        } else {
            whole = false;
        }
    }
    if (goodHeader) {
        fuzz::check(canonical(values) == canonical(expected),
                    "a good preference line was dropped (or a bad one read)");
    }

    // The store at work: its first access reads the file, a flush writes it.
    const testsupport::TempDirectory& dir = folder();
    fuzz::emptyFolder(dir.path());
    fuzz::writeFile(dir.path() / eng::UserDefault::kFileName, text);
    eng::UserDefault::resetForDirectory(dir.slashed());
    eng::UserDefault* store = eng::UserDefault::getInstance();
    (void)store->getStringForKey("nickname");
    store->setBoolForKey("fuzz.touched", true);
    (void)store->flush();

    eng::ValueMap flushed;
    (void)eng::UserDefault::parse(fuzz::readFile(dir.path() / eng::UserDefault::kFileName), flushed);
    if (goodHeader) {
        for (const auto& [key, value] : expected) {
            fuzz::check(key == "fuzz.touched" || flushed.contains(key),
                        "a flush lost a preference that was read");
        }
    }
    if (!whole) {
        fuzz::check(fuzz::someFileHolds(dir.path(), text),
                    "a preferences file that did not read whole was written over without a copy");
    }
    eng::UserDefault::reset();
    return 0;
}
