#pragma once

#include <string>

#include "engine/scene/Node.h"

/// Device facts, storage directories and the safe file write, answered by the
/// host's utilities (`eng::HostServices`). With no host registered every call
/// gives its fallback: the engine's writable directory for the two
/// directories, empty texts, and a write that reports failure.
class NativeUtils : public eng::Node {
public:
    static NativeUtils* getInstance();

    /// Callable from the save-writer thread.
    [[nodiscard]] bool safeWriteToFile(const std::string& text, const std::string& path);
    /// Both end with a path separator: file names are appended directly.
    [[nodiscard]] std::string getCachePath();
    [[nodiscard]] std::string getWritablePathNotBackedUp();
    [[nodiscard]] std::string getAdvertisingId();
    [[nodiscard]] std::string getPersistentId();
    [[nodiscard]] std::string getTimeZone();
    [[nodiscard]] std::string getCountryCode();
    [[nodiscard]] std::string getDeviceModel();
    [[nodiscard]] std::string getAppVersion();
    /// The host's bottom strip for a banner; without a host, a phone's strip.
    [[nodiscard]] bool reservesBannerStrip();

    bool init() { return true; }
};
