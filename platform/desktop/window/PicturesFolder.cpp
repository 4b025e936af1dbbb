/*
 * Finds the screenshot folder by trying sources in order: an environment variable, then an
 * assignment parsed out of the user-dirs text, then the data directory. Environment and file
 * access come in as callables, so the code here works on strings alone. A source that yields
 * nothing usable falls through to the next, and the chosen path loses its trailing slashes.
 */
#include "platform/desktop/window/PicturesFolder.h"

#include <sstream>

namespace desktop {

namespace {

constexpr const char* kKey = "XDG_PICTURES_DIR=";
constexpr const char* kUserDirsFile = "user-dirs.dirs";

bool absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Stops at one character so that the root survives: "/a//" becomes "/a", and "//" becomes "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

/// The double-quoted value that starts `text`, unescaped; nothing when it is
/// not quoted or never closed.
std::optional<std::string> quotedValue(const std::string& text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') return value;
        // The escaped character is taken as it is, so an escaped quote does not end the value. A
        // backslash at the very end is kept, but the value is then unclosed and rejected.
        if (c == '\\' && i + 1 < text.size()) {
            value += text[++i];
        } else {
            value += c;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PicturesFolder::fromUserDirs(const std::string& text, const std::string& home) {
    std::optional<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos ||
            line.compare(start, std::char_traits<char>::length(kKey), kKey) != 0) {
            continue;
        }
        const std::optional<std::string> value =
            quotedValue(line.substr(start + std::char_traits<char>::length(kKey)));
        if (!value) continue;

        std::string path;
        if (value->starts_with("$HOME") || value->starts_with("${HOME}")) {
            // The lengths of the two spellings, 5 and 7: with home "/home/u", "${HOME}/Pics"
            // leaves "/Pics" and gives "/home/u/Pics".
            const std::string rest = value->substr(value->starts_with("$HOME") ? 5 : 7);
            if (!rest.empty() && rest.front() != '/') continue;  // $HOMEWORK is another variable
            if (home.empty()) continue;
            path = home + rest;
        } else if (absolute(*value)) {
            path = *value;
        } else {
            continue;
        }
        found = withoutTrailingSlashes(path);
    }
    // Tested after the loop, so a last assignment to the home folder cancels earlier ones instead
    // of bringing one of them back.
    if (found && !home.empty() && *found == withoutTrailingSlashes(home)) return std::nullopt;
    return found;
}

std::string PicturesFolder::resolve(const Environment& environment, const ReadFile& readFile,
                                    const std::string& dataDirectory) {
    // Turns null into an empty string, so unset and empty variables are handled alike.
    auto variable = [&](const char* name) {
        const char* value = environment(name);
        return value != nullptr ? std::string(value) : std::string();
    };
    if (const std::string pictures = variable("XDG_PICTURES_DIR"); absolute(pictures)) {
        return withoutTrailingSlashes(pictures);
    }
    const std::string home = variable("HOME");
    std::string config = variable("XDG_CONFIG_HOME");
    // Left empty when neither variable is absolute, which skips reading the file.
    if (!absolute(config)) config = absolute(home) ? home + "/.config" : std::string();
    if (!config.empty()) {
        if (const std::optional<std::string> text =
                readFile(withoutTrailingSlashes(config) + "/" + kUserDirsFile)) {
            if (std::optional<std::string> folder = fromUserDirs(*text, home)) return *folder;
        }
    }
    return withoutTrailingSlashes(dataDirectory);
}

}  // namespace desktop
