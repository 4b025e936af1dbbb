/*
 * Works out where the application's files live and answers the game's questions about the device
 * from environment variables. directoriesFor() only computes paths; the two path getters create
 * their directory at the moment it is asked for. The environment comes in as a function, which may
 * be empty, and every lookup then counts as unset.
 */
#include "platform/desktop/host/DesktopHostServices.h"

#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/AtomicFileWriter.h"

namespace desktop {

namespace {

constexpr const char* kAppFolder = "arena/";

std::string withSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

/// An XDG variable counts only when it is an absolute path.
std::string baseDirectory(const DesktopHostServices::Environment& env, const char* variable,
                          const char* underHome) {
    const char* value = env ? env(variable) : nullptr;
    // An unset, empty or relative value falls through to the home directory.
    if (value && value[0] == '/') return withSlash(value);
    const char* home = env ? env("HOME") : nullptr;
    if (home && home[0] == '/') return withSlash(home) + underHome;
    // No usable home: stay next to the program's working directory.
    return "./.arena-home/" + std::string(underHome);
}

}  // namespace

DesktopHostServices::Directories DesktopHostServices::directoriesFor(const std::string& dataDirOption,
                                                                     const Environment& environment) {
    if (!dataDirOption.empty()) {
        // "/tmp/x" gives "/tmp/x/", "/tmp/x/cache/" and "/tmp/x/no-backup/"; the environment is
        // not read at all here.
        std::string data = withSlash(dataDirOption);
        return {data, data + "cache/", data + "no-backup/"};
    }
    // With HOME=/home/u and no XDG_DATA_HOME, the data directory becomes
    // "/home/u/.local/share/arena/".
    return {baseDirectory(environment, "XDG_DATA_HOME", ".local/share/") + kAppFolder,
            baseDirectory(environment, "XDG_CACHE_HOME", ".cache/") + kAppFolder,
            baseDirectory(environment, "XDG_STATE_HOME", ".local/state/") + kAppFolder};
}

DesktopHostServices::DesktopHostServices(Directories directories, Environment environment)
    : m_directories(std::move(directories)), m_environment(std::move(environment)) {}

bool DesktopHostServices::ensureDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories returns false for a directory that already exists, so a separate check
    // decides the result.
    return std::filesystem::is_directory(path, error);
}

bool DesktopHostServices::safeWriteToFile(const std::string& text, const std::string& path) {
    return eng::AtomicFileWriter::write(text.data(), text.size(), path);
}

std::string DesktopHostServices::getCachePath() {
    (void)ensureDirectory(m_directories.cache);
    return m_directories.cache;
}

std::string DesktopHostServices::getWritablePathNotBackedUp() {
    (void)ensureDirectory(m_directories.noBackup);
    return m_directories.noBackup;
}

std::string DesktopHostServices::getTimeZone() {
    const char* zone = m_environment ? m_environment("TZ") : nullptr;
    // POSIX allows a leading colon, as in ":Europe/Berlin"; a lone ":" leaves nothing and gives
    // "UTC".
    if (zone && zone[0] == ':') ++zone;
    return zone && zone[0] ? std::string(zone) : std::string("UTC");
}

std::string DesktopHostServices::getCountryCode() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = m_environment ? m_environment(variable) : nullptr;
        if (!value || !value[0]) continue;
        // "ll_TT..." with a two-letter territory after the underscore.
        std::string locale(value);
        // The length test comes first and keeps indexes 2 to 4 in range; index 5 is read only when
        // the text is longer than five. "en_US" passes, "de_DEU" does not.
        if (locale.size() >= 5 && locale[2] == '_' && std::isupper(static_cast<unsigned char>(locale[3])) &&
            std::isupper(static_cast<unsigned char>(locale[4])) &&
            (locale.size() == 5 || locale[5] == '.' || locale[5] == '@')) {
            return locale.substr(3, 2);
        }
        // The first variable that is set decides, even without a territory: LC_ALL=C gives ""
        // although LANG may be "de_DE.UTF-8".
        return {};
    }
    return {};
}

}  // namespace desktop
