#pragma once

#include <memory>
#include <string>

namespace eng {

/// The host application's utilities: device facts, storage directories and a
/// safe file write. The desktop host implements it and registers an instance;
/// with none registered the game falls back to its own answers (the engine's
/// writable directory, empty texts, a write that reports failure).
///
/// Texts are UTF-8. Directory answers are used as prefixes, so they end with a
/// path separator. `safeWriteToFile` is called from the save-writer thread as
/// well as from the main thread and must be safe from both; the other queries
/// are only asked on the main thread.
class HostServices {
public:
    virtual ~HostServices() = default;

    /// Writes `text` to `path` so that a crash during the write leaves either
    /// the old or the new file complete (write a temporary file, flush, rename).
    [[nodiscard]] virtual bool safeWriteToFile(const std::string& text, const std::string& path) = 0;
    [[nodiscard]] virtual std::string getCachePath() = 0;
    [[nodiscard]] virtual std::string getWritablePathNotBackedUp() = 0;
    [[nodiscard]] virtual std::string getAdvertisingId() = 0;
    [[nodiscard]] virtual std::string getPersistentId() = 0;
    [[nodiscard]] virtual std::string getTimeZone() = 0;
    [[nodiscard]] virtual std::string getCountryCode() = 0;
    [[nodiscard]] virtual std::string getDeviceModel() = 0;
    [[nodiscard]] virtual std::string getAppVersion() = 0;
    /// Whether the host keeps a strip along the bottom of the screen for an
    /// advertising banner, which the game then leaves free of its own
    /// controls. A phone host does; a host that never draws a banner says no.
    [[nodiscard]] virtual bool reservesBannerStrip() { return true; }

    /// Registers the host's implementation (null unregisters). A caller that got
    /// the instance through `current()` keeps it alive while it uses it, so a
    /// writer thread may finish its write while the host unregisters.
    static void setCurrent(std::shared_ptr<HostServices> services);
    [[nodiscard]] static std::shared_ptr<HostServices> current();

protected:
    HostServices() = default;
    HostServices(const HostServices&) = default;
    HostServices& operator=(const HostServices&) = default;
};

}  // namespace eng
