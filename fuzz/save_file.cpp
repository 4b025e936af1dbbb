// The save file as it lies in the data directory: the hashed envelope around
// the save data, loaded the way the game loads it at start, then saved again;
// and the same bytes as the backup the game falls back to when the file is gone.
//
// Promises checked on every input:
// - a file that cannot be read is not lost: after the next save its bytes are
//   still in the data directory;
// - what the game saves after loading reads back as the model it saved.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/EdgeMutator.h"
#include "fuzz/SaveSupport.h"
#include "persistence/GuardedSaveFile.h"

namespace {

const fuzz::SaveFolder& folder() {
    static const fuzz::SaveFolder instance;
    return instance;
}

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(true)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = fuzz::text(data, size);
    const bool readable = folder().readable(bytes);
    folder().plant(bytes);

    eng::RefPtr<GameSaveData> save = fuzz::loadSave();
    fuzz::readEverything(*save);
    save->save(true);

    if (!readable && !bytes.empty()) {
        fuzz::check(fuzz::someFileHolds(folder().data(), bytes),
                    "a save file that could not be read was written over without a copy");
    }
    eng::RefPtr<GameSaveData> reread = fuzz::loadSave();
    fuzz::check(fuzz::sameSections(*reread, *save), "a save does not read back as the model that was saved");

    fuzz::emptyFolder(folder().data());
    fuzz::writeFile(folder().saveFile().string() + GuardedSaveFile::kBackupSuffix, bytes);
    eng::RefPtr<GameSaveData> fromBackup = fuzz::loadSave();
    fuzz::readEverything(*fromBackup);
    fromBackup->save(true);
    return 0;
}
