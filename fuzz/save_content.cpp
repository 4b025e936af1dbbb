// The save data inside a valid envelope: the target seals the input with the
// build's integrity key, as the game's own save would, so every input reaches
// the content's reader and the model.
//
// Promises checked on every input whose strings are UTF-8 (jsoncpp's writer
// re-encodes other bytes and lone surrogates, so for those inputs only the
// absence of crashes is checked):
// - the diamonds and the items bought survive a save and a load;
// - once the load after the first save has brought the data up to date (a
//   file without a version gets its Cells keys only then), what is saved
//   reads back as the model that was saved, and saves as the same file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/EdgeMutator.h"
#include "fuzz/SaveSupport.h"
#include "persistence/SaveHelper.h"

#ifndef ARENA_SAVE_KEY
#error "ARENA_SAVE_KEY must be defined by the build"
#endif

namespace {

const fuzz::SaveFolder& folder() {
    static const fuzz::SaveFolder instance;
    return instance;
}

/// `bytes` as a JSON string, every byte kept (the reader takes bytes above
/// 0x7F as they are).
std::string quoted(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool isSurrogate(std::string_view hex, bool high) {
    if (hex.size() < 4 || (hex[0] != 'd' && hex[0] != 'D')) return false;
    const char second = static_cast<char>(hex[1] | 0x20);
    return high ? (second >= '8' && second <= 'b') : (second >= 'c' && second <= 'f');
}

/// Whether every string of `content` reads as UTF-8: the bytes are, and no
/// \u escape names half of a surrogate pair without its other half.
bool readsAsUtf8(std::string_view content) {
    if (!fuzz::isValidUtf8(content)) return false;
    for (std::size_t at = content.find("\\u"); at != std::string_view::npos;
         at = content.find("\\u", at + 2)) {
        const std::string_view hex = content.substr(at + 2);
        if (isSurrogate(hex, false)) return false;
        if (isSurrogate(hex, true)) {
            if (content.compare(at + 6, 2, "\\u") != 0 || !isSurrogate(content.substr(at + 8), false))
                return false;
            at += 6;
        }
    }
    return true;
}

std::string sealed(std::string_view content) {
    const std::string hash = SaveHelper::getHashForKeyValue(ARENA_SAVE_KEY, std::string(content));
    return "{\"data\":" + quoted(content) + ",\"hash\":\"" + hash + "\"}\n";
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(true)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content = fuzz::text(data, size);
    folder().plant(sealed(content));

    eng::RefPtr<GameSaveData> loaded = fuzz::loadSave();
    fuzz::readEverything(*loaded);
    loaded->save(true);
    eng::RefPtr<GameSaveData> updated = fuzz::loadSave();
    fuzz::readEverything(*updated);
    if (!readsAsUtf8(content)) return 0;
    fuzz::check(updated->getDiamonds() == loaded->getDiamonds() &&
                    updated->getOwnedProducts() == loaded->getOwnedProducts(),
                "diamonds or bought items were lost by a save and a load");

    updated->save(true);
    const std::string file = fuzz::readFile(folder().saveFile());
    eng::RefPtr<GameSaveData> reread = fuzz::loadSave();
    fuzz::check(fuzz::sameSections(*reread, *updated),
                "a save does not read back as the model that was saved");
    reread->save(true);
    fuzz::check(fuzz::readFile(folder().saveFile()) == file, "saving what was read back writes another file");
    return 0;
}
