#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/InputSink.h"
#include "platform/desktop/RunnerOptions.h"
#include "platform/desktop/Script.h"

namespace eng {
class Application;
class SdlRenderer;
}  // namespace eng

namespace desktop {

class DataDirectoryLock;
class DesktopBridge;
class DesktopHostServices;
class HostAnswers;
class HostLog;
class ReplayRecorder;
class WindowInput;

/// One run of the application, in a window or headless: sets up the engine's
/// services for the host, launches the application, steps frames, delivers
/// the window's input and the script's commands, writes shots and state
/// dumps, and takes everything down again.
///
/// Headless runs step at exactly 1/60 s on the virtual clock and draw only
/// when a shot is due, so a seed and a script replay byte for byte.
class Runner final : public InputSink {
public:
    /// `commands` must be in frame order (as `parseScript` gives them).
    Runner(RunnerOptions options, std::vector<ScriptCommand> commands);
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    /// The exit status: 0 for a run that ended normally, 1 when it could not
    /// go on (another instance on the same data directory, no window, an
    /// output that could not be written, a launch that failed); the reason is
    /// on standard error.
    int run();

    /// Frames stepped so far.
    [[nodiscard]] std::uint64_t frame() const { return m_frame; }

    // InputSink
    void touch(eng::TouchPhase phase, int id, eng::Point2 pixel) override;
    void backKey() override;
    void returnKey() override;
    void typeText(const std::string& utf8) override;
    void deleteBackward() override;
    void frameResized(int width, int height) override;
    void enterBackground() override;
    void enterForeground() override;
    void quit() override { m_quit = true; }

private:
    bool setUp();
    void tearDown();
    bool runHeadless(std::uint64_t frames);
    bool runWindowed(std::optional<std::uint64_t> frames);
    void step(float dt);
    /// Runs the script's commands for frame `frame`; false when one failed.
    bool deliverCommands(std::uint64_t frame);
    bool execute(const ScriptCommand& command);
    bool writeShotsAfter(std::uint64_t frame);
    eng::SdlRenderer* renderer();
    bool drawFrame();
    /// Writes the frame drawn last.
    bool writeShot(const std::string& file);
    bool writeState(const std::string& file);
    bool writeText(const std::string& file, const std::string& text);
    bool fail(const std::string& message);

    RunnerOptions m_options;
    std::vector<ScriptCommand> m_commands;
    std::size_t m_nextCommand = 0;

    std::unique_ptr<DataDirectoryLock> m_dataLock;
    std::unique_ptr<HostLog> m_hostLog;
    std::unique_ptr<DesktopBridge> m_bridge;
    std::unique_ptr<HostAnswers> m_answers;
    std::shared_ptr<DesktopHostServices> m_services;
    std::unique_ptr<eng::SdlRenderer> m_renderer;
    std::unique_ptr<WindowInput> m_windowInput;
    /// Where the window's input goes: turned into script commands (or, in a
    /// replay, dropped), so that a window session can be replayed.
    std::unique_ptr<InputSink> m_windowSink;
    /// Window sessions other than replays and the demo.
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<eng::Application> m_application;

    int m_width = 0;
    int m_height = 0;
    std::uint64_t m_frame = 0;
    bool m_inBackground = false;
    bool m_quit = false;
    bool m_failed = false;
};

}  // namespace desktop
