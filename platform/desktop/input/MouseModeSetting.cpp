#include "platform/desktop/input/MouseModeSetting.h"

#include "engine/core/UserDefault.h"

namespace desktop {

std::optional<MouseMode> MouseModeSetting::parse(const std::string& name) {
    if (name == "desktop") return MouseMode::Desktop;
    if (name == "touch") return MouseMode::Touch;
    return std::nullopt;
}

const char* MouseModeSetting::name(MouseMode mode) { return mode == MouseMode::Touch ? "touch" : "desktop"; }

MouseMode MouseModeSetting::resolve(std::optional<MouseMode> chosen) {
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    if (chosen) {
        if (preferences->getStringForKey(kPreferenceKey) != name(*chosen)) {
            preferences->setStringForKey(kPreferenceKey, name(*chosen));
            // Not fatal when it fails: this run still uses the mode chosen.
            (void)preferences->flush();
        }
        return *chosen;
    }
    // Unknown text (a newer or hand-edited file) falls back like no choice.
    return parse(preferences->getStringForKey(kPreferenceKey)).value_or(MouseMode::Desktop);
}

}  // namespace desktop
