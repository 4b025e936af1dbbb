#include "catalogue/ContentLimits.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>

#include "engine/core/FileUtils.h"
#include "engine/core/Utf8.h"

namespace {

constexpr double kMaxComponent = 255.0;

bool clampName(Json::Value& value) {
    if (!value.isString()) return false;
    const std::string text = value.asString();
    const std::string cut = ContentLimits::cutUtf8(text, ContentLimits::kMaxNameLength);
    if (cut == text) return false;
    value = cut;
    return true;
}

bool clampColor(Json::Value& triple) {
    if (!triple.isArray()) return false;
    bool changed = false;
    for (Json::Value& component : triple) {
        if (!component.isNumeric() || component.isBool()) continue;
        const double v = component.asDouble();
        if (v >= 0.0 && v <= kMaxComponent) continue;
        // NaN cannot come from JSON text, but a built value may hold one.
        component = v > kMaxComponent ? static_cast<int>(kMaxComponent) : 0;
        changed = true;
    }
    return changed;
}

/// Walks every object and array below `value`, so that colours and names
/// nested in "colors", "pattern", "head" and "eyes" are held like top-level ones.
bool clampMembers(Json::Value& value) {
    bool changed = false;
    if (value.isArray()) {
        for (Json::Value& item : value) changed = clampMembers(item) || changed;
        return changed;
    }
    if (!value.isObject()) return false;
    for (const std::string& key : value.getMemberNames()) {
        Json::Value& member = value[key];
        if (key == "name") {
            changed = clampName(member) || changed;
        } else if (key == "cost_diamonds") {
            changed = ContentLimits::clampPrice(member) || changed;
        } else if (key == "color" || key == "gui_color") {
            changed = clampColor(member) || changed;
        } else if (key == "distance" && member.isNumeric() && !member.isBool()) {
            const double d = member.asDouble();
            const auto held = static_cast<double>(ContentLimits::clampDistance(static_cast<float>(d)));
            // Compared as floats: the readers take the spacing as a float, and
            // 0.95 read back from a double must not count as a change.
            if (static_cast<float>(d) != static_cast<float>(held)) {
                member = held;
                changed = true;
            }
        } else {
            changed = clampMembers(member) || changed;
        }
    }
    return changed;
}

/// Keeps the first `budget` values of `value` in document order (members in
/// byte order of their names) and drops the rest; `budget` is what is left.
bool holdValueCount(Json::Value& value, std::size_t& budget) {
    if (budget > 0) --budget;
    bool changed = false;
    if (value.isArray()) {
        Json::ArrayIndex kept = 0;
        while (kept < value.size() && budget > 0) {
            changed = holdValueCount(value[kept], budget) || changed;
            ++kept;
        }
        if (kept < value.size()) {
            value.resize(kept);
            changed = true;
        }
    } else if (value.isObject()) {
        for (const std::string& key : value.getMemberNames()) {
            if (budget == 0) {
                value.removeMember(key);
                changed = true;
            } else {
                changed = holdValueCount(value[key], budget) || changed;
            }
        }
    }
    return changed;
}

}  // namespace

bool ContentLimits::clampCatalogue(Json::Value& catalogue) {
    bool changed = false;
    if (catalogue.isObject()) {
        for (const std::string& key : catalogue.getMemberNames()) {
            std::size_t budget = kMaxRecordValues;
            changed = holdValueCount(catalogue[key], budget) || changed;
        }
    }
    return clampMembers(catalogue) || changed;
}

std::string ContentLimits::readFile(const std::string& name) {
    const std::string path = eng::FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) return {};
    std::error_code error;
    // Only a plain file: a pipe or a device in its place could be endless.
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxFileBytes) {
        static std::mutex guard;
        static std::set<std::string> warned;
        const std::lock_guard<std::mutex> lock(guard);
        if (warned.insert(name).second) {
            std::fprintf(stderr, "arena: %s: larger than %zu bytes; read as missing\n", name.c_str(),
                         kMaxFileBytes);
        }
        return {};
    }
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(path);
    // Grown since it was measured: still too large to take.
    if (text.size() > kMaxFileBytes) return {};
    return text;
}

bool ContentLimits::clampNames(eng::ValueVector& names) {
    bool changed = false;
    for (eng::Value& name : names) {
        if (name.getType() != eng::Value::Type::String) continue;
        const std::string& text = name.asString();
        std::string cut = cutUtf8(text, kMaxNameLength);
        if (cut == text) continue;
        name = eng::Value(std::move(cut));
        changed = true;
    }
    return changed;
}

std::string ContentLimits::cutUtf8(const std::string& text, std::size_t maxCodePoints) {
    // Made valid first: a run of stray continuation bytes would otherwise
    // count as no code point at all and never be cut.
    std::string valid = eng::Utf8::toValid(text);
    std::size_t count = 0;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // Every byte but a continuation byte (10xxxxxx) starts a code point.
        if ((static_cast<unsigned char>(valid[i]) & 0xC0u) == 0x80u) continue;
        if (count == maxCodePoints) {
            valid.resize(i);
            break;
        }
        ++count;
    }
    return valid;
}

float ContentLimits::clampDistance(float distance) {
    if (!(distance > 0.0f)) return 1.0f;
    if (distance < kMinDistance) return kMinDistance;
    if (distance > kMaxDistance) return kMaxDistance;
    return distance;
}

bool ContentLimits::clampPrice(Json::Value& price) {
    if (price.isString()) {
        // The stores read the text as a decimal integer; only such text is a price.
        const std::string text = price.asString();
        if (text.empty()) return false;
        long long value = 0;
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
        if (text.front() == '-' || (ec == std::errc() && value <= kMaxPrice)) return false;
        price = std::to_string(kMaxPrice);
        return true;
    }
    if (!price.isNumeric() || price.isBool()) return false;
    if (!(price.asDouble() > static_cast<double>(kMaxPrice))) return false;
    price = kMaxPrice;
    return true;
}

void ContentLimits::warnClamped(const std::string& file) {
    static std::mutex guard;
    static std::set<std::string> warned;
    const std::lock_guard<std::mutex> lock(guard);
    if (!warned.insert(file).second) return;
    std::fprintf(stderr, "arena: %s: values out of range were clamped\n", file.c_str());
}
