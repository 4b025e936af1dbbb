/*
 * Reads single fields out of a skin's JSON record, testing the type before each access and falling
 * back to null, an empty string, white or a spacing of 1. Lists go through arrayMember and colour
 * triples through component, so a change to either helper reaches several readers. Nothing is
 * cached, and the readers that return a Json::Value hand out a copy that outlives the record.
 */
#include "snakes/SnakeSkin.h"

#include "catalogue/ContentLimits.h"
#include "persistence/JsonRead.h"

namespace SnakeSkin {

namespace {

std::uint8_t component(const Json::Value& triple, Json::ArrayIndex i) {
    if (!triple.isArray() || i >= triple.size()) return 0;
    const Json::Value& v = triple[i];
    if (!v.isNumeric()) return 0;
    // jsoncpp throws converting a double beyond 64 bits; such a component is
    // held at the int limit first (catalogues are clamped at load, but a
    // record may come from elsewhere).
    const long long n = static_cast<long long>(json_read::asInt(v)) % 256;
    // The remainder keeps the sign of the dividend, so -1 stays -1 and is lifted to 255, while 300
    // simply becomes 44.
    return static_cast<std::uint8_t>(n < 0 ? n + 256 : n);
}

const Json::Value& arrayMember(const Json::Value& object, const char* key) {
    // The function returns a reference, so the fallback has to outlive the call. The const
    // operator[] below also returns a lasting null for an absent key and does not insert it.
    static const Json::Value kNull;
    if (!object.isObject()) return kNull;
    const Json::Value& v = object[key];
    return v.isArray() ? v : kNull;
}

}  // namespace

float distance(const Json::Value& skin) {
    // jsoncpp's lookup by key fails on a value that is neither an object nor null, so the type is
    // tested first.
    if (!skin.isObject()) return 1.0f;
    const Json::Value& d = skin["distance"];
    if (!d.isNumeric()) return 1.0f;
    return ContentLimits::clampDistance(static_cast<float>(d.asDouble()));
}

int patternCount(const Json::Value& skin) { return static_cast<int>(arrayMember(skin, "pattern").size()); }

Json::Value patternEntry(const Json::Value& skin, int index) {
    const Json::Value& pattern = arrayMember(skin, "pattern");
    if (index < 0 || static_cast<Json::ArrayIndex>(index) >= pattern.size()) return {};
    return pattern[static_cast<Json::ArrayIndex>(index)];
}

Json::Value member(const Json::Value& object, const char* key) {
    if (!object.isObject()) return {};
    return object[key];
}

std::string image(const Json::Value& entry) {
    if (!entry.isObject()) return {};
    const Json::Value& v = entry["image"];
    return v.isString() ? v.asString() : std::string();
}

std::optional<eng::RGB8> color(const Json::Value& entry) {
    // No member means no colour, which lets a caller choose its own. A member that is present but
    // malformed is still a colour: component reads each bad part as 0, giving black.
    if (!entry.isObject() || !entry.isMember("color")) return std::nullopt;
    return colorFromArray(entry["color"]);
}

eng::RGB8 colorFromArray(const Json::Value& triple) {
    return {component(triple, 0), component(triple, 1), component(triple, 2)};
}

int colorCount(const Json::Value& skin) { return static_cast<int>(arrayMember(skin, "colors").size()); }

// Unlike color, this always yields a colour: a bad index or an entry without "color" gives white,
// though a malformed triple still gives black.
eng::RGB8 colorChoice(const Json::Value& skin, int index) {
    const Json::Value& colors = arrayMember(skin, "colors");
    if (index < 0 || static_cast<Json::ArrayIndex>(index) >= colors.size()) return eng::RGB8::white();
    const Json::Value& entry = colors[static_cast<Json::ArrayIndex>(index)];
    if (!entry.isObject() || !entry.isMember("color")) return eng::RGB8::white();
    return colorFromArray(entry["color"]);
}

}  // namespace SnakeSkin
