#pragma once

// What the window's input tests share: a sink that writes down what the host
// would hand to the game, and a text field that takes anything.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/KeyboardFocusDelegate.h"
#include "platform/desktop/input/InputSink.h"

namespace platformtest {

/// Writes down what the host would hand to the game, one short line a call.
class RecordingSink final : public desktop::InputSink {
public:
    using Calls = std::vector<std::string>;

    void touch(eng::TouchPhase phase, int id, eng::Point2 pixel) override {
        static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
        calls.push_back(std::string(kPhases[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
                        pixelText(pixel));
    }
    void pointer(eng::TouchPhase phase, eng::Point2 pixel) override {
        static const char* const kPhases[] = {"down", "move", "up", "cancel"};
        calls.push_back(std::string("pointer ") + kPhases[static_cast<int>(phase)] + " " + pixelText(pixel));
    }
    void stick(eng::Point2 direction) override {
        char text[48];
        std::snprintf(text, sizeof text, "stick %.3f,%.3f", static_cast<double>(direction.x),
                      static_cast<double>(direction.y));
        calls.emplace_back(text);
    }
    void wheel(eng::Point2 pixel, float steps) override {
        char text[48];
        std::snprintf(text, sizeof text, "wheel %.2f ", static_cast<double>(steps));
        calls.push_back(text + pixelText(pixel));
    }
    void actionButton(bool pressed) override { calls.emplace_back(pressed ? "action down" : "action up"); }
    void backKey() override { calls.emplace_back("back"); }
    void returnKey() override { calls.emplace_back("return"); }
    // The keys the game reads as themselves come beside the steering and the
    // action of the same keys: kept apart in `gameKeys`, and as "key NAME" in
    // the calls' order.
    void gameKey(eng::KeyCode key) override {
        gameKeys.push_back(key);
        static const std::pair<eng::KeyCode, const char*> kNames[] = {
            {eng::KeyCode::Tab, "tab"}, {eng::KeyCode::Left, "left"}, {eng::KeyCode::Right, "right"},
            {eng::KeyCode::Up, "up"},   {eng::KeyCode::Down, "down"}, {eng::KeyCode::Space, "space"},
            {eng::KeyCode::R, "r"},     {eng::KeyCode::M, "m"}};
        std::string name = "other";
        for (const auto& [code, text] : kNames) {
            if (code == key) name = text;
        }
        calls.push_back("key " + name);
    }
    void typeText(const std::string& utf8) override { calls.push_back("type " + utf8); }
    void deleteBackward() override { calls.emplace_back("delete"); }
    void frameResized(int width, int height) override {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }
    void enterBackground() override { calls.emplace_back("background"); }
    void enterForeground() override { calls.emplace_back("foreground"); }
    void togglePause() override { calls.emplace_back("pause"); }
    void focusChanged(bool focused) override { calls.emplace_back(focused ? "focus" : "no focus"); }
    void quit() override { calls.emplace_back("quit"); }

    /// What was recorded since the last take.
    Calls take() {
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    Calls calls;
    std::vector<eng::KeyCode> gameKeys;

private:
    static std::string pixelText(eng::Point2 pixel) {
        return std::to_string(static_cast<int>(pixel.x)) + "," + std::to_string(static_cast<int>(pixel.y));
    }
};

/// A text field that takes whatever it is given.
class NullField final : public eng::KeyboardFocusDelegate {
public:
    void insertText(const std::string&) override {}
    void deleteBackward() override {}
    void didDetach() override {}
};

}  // namespace platformtest
