/*
 * Font fallback settings live in one object shared by the whole process: the setters replace its
 * fields and the getters hand them back. Names are stored as given and looked up through FileUtils
 * anew on each path query, so an absent file shows up there and not when it is set.
 */
#include "engine/render/FontFallback.h"

#include <utility>

#include "engine/core/FileUtils.h"

namespace eng {

namespace {

struct Settings {
    std::vector<std::string> faces;
    std::string standIn;
    // The rim of the game's stroke font: a near-black with a touch of blue.
    RGBA8 rim{22, 22, 28, 255};
};

// Built on first use, so a setter called from another file's static initialiser still finds it
// constructed.
Settings& settings() {
    static Settings values;
    return values;
}

}  // namespace

void FontFallback::setFaces(std::vector<std::string> resourceNames) {
    settings().faces = std::move(resourceNames);
}

const std::vector<std::string>& FontFallback::getFaces() { return settings().faces; }

std::vector<std::string> FontFallback::facePaths() {
    std::vector<std::string> paths;
    for (const std::string& name : settings().faces) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}

void FontFallback::setBitmapStandIn(std::string resourceName) {
    settings().standIn = std::move(resourceName);
}

const std::string& FontFallback::getBitmapStandIn() { return settings().standIn; }

std::string FontFallback::bitmapStandInPath() {
    // An unset name returns here, so FileUtils is not asked to find "".
    if (settings().standIn.empty()) return {};
    return FileUtils::getInstance()->fullPathForFilename(settings().standIn);
}

void FontFallback::setRimColor(RGBA8 color) { settings().rim = color; }

RGBA8 FontFallback::getRimColor() { return settings().rim; }

}  // namespace eng
