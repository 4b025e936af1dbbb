#pragma once

#include <functional>
#include <optional>
#include <string>

namespace desktop {

/// Where screenshots go: the user's pictures folder as the XDG user
/// directories name it, or the data directory where none is named.
class PicturesFolder {
public:
    /// Reads an environment variable; null when unset.
    using Environment = std::function<const char*(const char*)>;
    /// The whole text of a file, or nothing when it cannot be read.
    using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;

    /// XDG_PICTURES_DIR when set to an absolute path; else the PICTURES entry
    /// of $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs when
    /// XDG_CONFIG_HOME is unset or relative); else `dataDirectory`.
    [[nodiscard]] static std::string resolve(const Environment& environment, const ReadFile& readFile,
                                             const std::string& dataDirectory);

    /// The PICTURES entry of a user-dirs.dirs text, read the way the shell
    /// that sources it would: the last usable assignment wins, the value is in
    /// double quotes with backslash escapes, and a leading $HOME is `home`.
    /// Nothing when it is missing, neither absolute nor under $HOME, or set
    /// to the home folder itself (how the file turns a folder off).
    [[nodiscard]] static std::optional<std::string> fromUserDirs(const std::string& text,
                                                                 const std::string& home);
};

}  // namespace desktop
