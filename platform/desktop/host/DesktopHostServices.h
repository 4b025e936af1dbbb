#pragma once

#include <functional>
#include <string>

#include "engine/bridge/HostServices.h"

namespace desktop {

/// The desktop's answers to the game's device queries, and the safe file write.
class DesktopHostServices final : public eng::HostServices {
public:
    /// Where the application keeps its files; every path ends with '/'.
    struct Directories {
        /// The writable directory: save file and preferences.
        std::string data;
        std::string cache;
        std::string noBackup;
    };
    /// Reads an environment variable; null when unset.
    using Environment = std::function<const char*(const char*)>;

    /// With a --data-dir, everything lives below it ("cache/", "no-backup/"), so
    /// a run given a directory touches nothing else. Otherwise the XDG base
    /// directories: data, cache and state homes, each with "arena/".
    [[nodiscard]] static Directories directoriesFor(const std::string& dataDirOption,
                                                    const Environment& environment);

    DesktopHostServices(Directories directories, Environment environment);

    /// Through `eng::AtomicFileWriter`: `path` always holds either the old or
    /// the new text, and nothing planted beside it can redirect the write.
    /// Safe to call from several threads at once.
    [[nodiscard]] bool safeWriteToFile(const std::string& text, const std::string& path) override;
    /// The directories are created when asked for.
    [[nodiscard]] std::string getCachePath() override;
    [[nodiscard]] std::string getWritablePathNotBackedUp() override;
    /// No advertising identifier exists on the desktop.
    [[nodiscard]] std::string getAdvertisingId() override { return {}; }
    [[nodiscard]] std::string getPersistentId() override { return {}; }
    /// TZ, else "UTC".
    [[nodiscard]] std::string getTimeZone() override;
    /// The territory of the locale ("de_DE.UTF-8" -> "DE"), "" when it names none.
    [[nodiscard]] std::string getCountryCode() override;
    [[nodiscard]] std::string getDeviceModel() override { return "Desktop"; }
    [[nodiscard]] std::string getAppVersion() override { return "1.0"; }
    /// Banners are accepted and logged, never drawn: the whole window is the game's.
    [[nodiscard]] bool reservesBannerStrip() override { return false; }

    [[nodiscard]] const Directories& directories() const { return m_directories; }

    /// Creates `path` and its parents; true if it is a directory afterwards.
    [[nodiscard]] static bool ensureDirectory(const std::string& path);

private:
    Directories m_directories;
    Environment m_environment;
};

}  // namespace desktop
