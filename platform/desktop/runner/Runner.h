#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/input/TouchKind.h"
#include "platform/desktop/input/HeldTouches.h"
#include "platform/desktop/input/InputSink.h"
#include "platform/desktop/input/PointerAim.h"
#include "platform/desktop/runner/RunnerOptions.h"
#include "platform/desktop/runner/Script.h"
#include "platform/desktop/window/IdleWait.h"

namespace eng {
class Application;
class SdlRenderer;
}  // namespace eng

namespace desktop {

class DataDirectoryLock;
class DesktopBridge;
class DesktopHostServices;
class DesktopWindow;
class HostAnswers;
class HostLog;
class JoinClient;
class PauseOverlay;
class PauseReasons;
class DesktopSettings;
class ReplayRecorder;
class StatsFile;
class WindowInput;

/// One run of the application, in a window or headless: sets up the engine's
/// services for the host, launches the application, steps frames, delivers
/// the window's input and the script's commands, writes shots and state
/// dumps, and takes everything down again.
///
/// Headless runs step at exactly 1/60 s on the virtual clock and draw only
/// when a shot is due, so a seed and a script replay byte for byte. Window
/// runs take the same steps, as many as each displayed frame is due, on a
/// virtual clock that starts at the wall time of the launch: the same seed,
/// input at the same steps and the same clock start give the same game.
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
    /// Where the engine's virtual clock started: Clock::kRunnerEpoch headless,
    /// the launch's wall time in whole seconds in a window. Set by `run`.
    [[nodiscard]] double clockStart() const { return m_clockStart; }
    /// The window's side of a window run while it runs, else null.
    [[nodiscard]] DesktopWindow* window() const { return m_window.get(); }
    /// Called at the start of every displayed frame of a window run, before
    /// its input is read (tests push window events from it).
    void setWindowFrameHook(std::function<void()> hook) { m_windowFrameHook = std::move(hook); }
    /// Called once a shot's frame is drawn, before it is written (the drawing
    /// benchmark draws the game's frame again from there).
    void setShotDrawnHook(std::function<void(eng::SdlRenderer&)> hook) { m_shotDrawnHook = std::move(hook); }
    /// Called before every game step with the number of the frame it steps
    /// (tests feed a game joined to a room of their own from there).
    void setStepHook(std::function<void(std::uint64_t)> hook) { m_stepHook = std::move(hook); }

    // InputSink
    void touch(eng::TouchPhase phase, int id, eng::Point2 pixel) override;
    void pointer(eng::TouchPhase phase, eng::Point2 pixel) override;
    void stick(eng::Point2 direction) override;
    void wheel(eng::Point2 pixel, float steps) override;
    void actionButton(bool pressed) override;
    void backKey() override;
    void returnKey() override;
    void gameKey(eng::KeyCode key) override;
    void typeText(const std::string& utf8) override;
    void deleteBackward() override;
    void frameResized(int width, int height) override;
    void enterBackground() override;
    void enterForeground() override;
    void togglePause() override;
    void focusChanged(bool focused) override;
    void quit() override { m_quit = true; }
    void toggleFullScreen() override;
    void toggleFrameStats() override;
    void saveScreenshot() override;

private:
    bool setUp();
    /// After the launch: the window prepared before it opens.
    bool openWindow();
    void tearDown();
    bool runHeadless(std::uint64_t frames);
    bool runWindowed(std::optional<std::uint64_t> frames);
    /// Something is due at a later frame (a script command, a shot, the
    /// frame limit): frames must keep coming on time.
    [[nodiscard]] bool scheduledAhead(std::optional<std::uint64_t> frames) const;
    void step(float dt);
    /// Runs the script's commands for frame `frame`; false when one failed.
    bool deliverCommands(std::uint64_t frame);
    bool execute(const ScriptCommand& command);
    bool writeShotsAfter(std::uint64_t frame);
    eng::SdlRenderer* renderer();
    /// `forReading`: the frame is read back once it is shown.
    bool drawFrame(bool forReading = false);
    /// Writes the frame drawn last.
    bool writeShot(const std::string& file);
    bool writeState(const std::string& file);
    /// The state dump now, with the host's own member `game.paused`: true
    /// while any reason holds the game.
    [[nodiscard]] eng::Value captureState();
    bool writeText(const std::string& file, const std::string& text);
    bool fail(const std::string& message);
    /// True while the player's input is not the game's: a host dialog takes
    /// it, or the game is paused by the player or the lost focus.
    [[nodiscard]] bool inputHeld() const;
    /// A touch in design units, past the host's overlays and a held game.
    void deliverTouch(eng::TouchPhase phase, int id, eng::Point2 design, eng::TouchKind kind);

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
    std::unique_ptr<DesktopWindow> m_window;
    /// --stats-out of a headless run: the start-up figure only.
    std::unique_ptr<StatsFile> m_headlessStats;
    std::function<void()> m_windowFrameHook;
    std::function<void(eng::SdlRenderer&)> m_shotDrawnHook;
    std::function<void(std::uint64_t)> m_stepHook;
    double m_clockStart = 0.0;
    /// Where the window's input goes: turned into script commands (or, in a
    /// replay, dropped), so that a window session can be replayed.
    std::unique_ptr<InputSink> m_windowSink;
    /// Window sessions other than replays and the demo.
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<eng::Application> m_application;
    /// --join: the game's link to its room.
    std::unique_ptr<JoinClient> m_join;
    std::unique_ptr<PauseReasons> m_pause;
    std::unique_ptr<PauseOverlay> m_pauseOverlay;
    std::unique_ptr<DesktopSettings> m_settings;
    HeldTouches m_heldTouches;
    PointerAim m_pointerAim;
    IdleWait m_idle;

    int m_width = 0;
    int m_height = 0;
    std::uint64_t m_frame = 0;
    /// The desktop pointer's button is down (its touch is under way).
    bool m_pointerDown = false;
    bool m_quit = false;
    bool m_failed = false;
};

}  // namespace desktop
