/*
 * Finds and reads resource files and keeps the writable directory, through one shared object.
 * Reads and existence checks of files go through `resolve`, which either tests a direct path or
 * tries the search directories in order. Writes, removals and directory calls take their path as
 * given and skip that lookup. The mutex guards the search list and the writable path; file
 * contents are read and written outside it.
 */
#include "engine/core/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/AtomicFileWriter.h"

namespace eng {

namespace {

// An empty path stays empty: turning it into "/" would make a name joined to it point at the root
// directory.
std::string withTrailingSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

bool isAbsolute(const std::string& name) { return !name.empty() && name.front() == '/'; }

// Names that already say where they are: not looked up in the search paths.
bool isDirectPath(const std::string& name) {
    // Just the start of the name counts, so "a/../b.png" is still looked up in the search paths.
    return isAbsolute(name) || name.starts_with("./") || name.starts_with("../");
}

// `stat` follows symbolic links, so a link to a regular file passes, while a directory does not.
bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <class Container>
bool readWholeFile(const std::string& path, Container& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils utils;
    return &utils;
}

FileUtils::FileUtils() : m_writablePath(defaultWritablePath()) {}

std::string FileUtils::defaultWritablePath() {
    // An empty or relative value is ignored and the next choice is tried; with HOME set to /home/u
    // that gives /home/u/.local/share/arena/.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && isAbsolute(data)) {
        return withTrailingSlash(data) + "arena/";
    }
    if (const char* home = std::getenv("HOME"); home && isAbsolute(home)) {
        return withTrailingSlash(home) + ".local/share/arena/";
    }
    // Begins with "./", so a file name built on it counts as a direct path and bypasses the search
    // list.
    return "./";
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(m_mutex);
    std::string entry = withTrailingSlash(path);
    // A directory put in front hides files of the same name in the directories behind it.
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), entry);
    } else {
        m_searchPaths.push_back(entry);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    for (const std::string& path : paths) m_searchPaths.push_back(withTrailingSlash(path));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(m_mutex);
    return m_searchPaths;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const { return resolve(filename); }

std::string FileUtils::resolve(const std::string& filename) const {
    if (filename.empty()) return {};
    if (isDirectPath(filename)) return isRegularFile(filename) ? filename : std::string();
    // Works on a copy, so the lock is not held during the disk checks; a change made meanwhile
    // affects later lookups.
    std::vector<std::string> searchPaths = getSearchPaths();
    for (const std::string& directory : searchPaths) {
        std::string candidate = directory + filename;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard lock(m_mutex);
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& path) {
    // Kept absolute, so files in it are never mistaken for resource names.
    std::error_code error;
    std::string absolute = path.empty() ? path : std::filesystem::absolute(path, error).string();
    if (error) absolute = path;
    std::lock_guard lock(m_mutex);
    m_writablePath = withTrailingSlash(absolute);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    std::string path = resolve(filename);
    if (path.empty() || !readWholeFile(path, text)) return {};
    return text;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<unsigned char> data;
    std::string path = resolve(filename);
    if (path.empty() || !readWholeFile(path, data)) return {};
    return data;
}

bool FileUtils::isFileExist(const std::string& filename) const { return !resolve(filename).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // `create_directories` returns false when the directory was already there, so the answer comes
    // from looking at the path afterwards.
    return std::filesystem::is_directory(path, error);
}

bool FileUtils::removeFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeBytesAtomically(text.data(), text.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& path) {
    return writeBytesAtomically(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::writeBytesAtomically(const char* bytes, std::size_t size, const std::string& path) {
    return AtomicFileWriter::write(bytes, size, path);
}

void FileUtils::reset() {
    std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    // Reads the environment again. The helper must not lock `m_mutex`, which is held here and is
    // not recursive.
    m_writablePath = defaultWritablePath();
}

}  // namespace eng
