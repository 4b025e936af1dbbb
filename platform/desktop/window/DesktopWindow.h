#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Png.h"
#include "platform/desktop/stats/FrameStats.h"
#include "platform/desktop/stats/StatsFile.h"
#include "platform/desktop/stats/StatsOverlay.h"
#include "platform/desktop/window/FixedStepper.h"
#include "platform/desktop/window/FramePacer.h"
#include "platform/desktop/window/PicturesFolder.h"
#include "platform/desktop/window/WindowSizing.h"
#include "platform/desktop/window/WindowTitle.h"

struct SDL_Thread;

namespace eng {
class Application;
class Renderer;
class SdlRenderer;
}  // namespace eng

namespace desktop {

/// The window side of a window run: the window's size, title, icon and full
/// screen, remembered in the preferences between runs; the fixed game steps
/// of each displayed frame and the pacing of the frames; the frame
/// statistics (panel and file) and screenshots.
///
/// Per displayed frame the host calls `stepsDue`, takes that many steps,
/// calls `stepsDone`, draws (with `drawOverlay` last), then `frameDrawn`.
class DesktopWindow {
public:
    /// The preferences that carry the window from one run to the next.
    static constexpr const char* kWidthKey = "desktop_window_width";
    static constexpr const char* kHeightKey = "desktop_window_height";
    static constexpr const char* kFullScreenKey = "desktop_fullscreen";
    /// The resource shown as the window's icon, when there is one.
    static constexpr const char* kIconResource = "app_icon.png";
    /// Where the display's refresh rate is unknown.
    static constexpr double kFallbackRefreshRate = 60.0;

    struct Settings {
        /// --size: open at this size (shrunk to fit the display), windowed.
        std::optional<WindowSizing::Pixels> size;
        /// --pace: displayed frames a second, without vsync.
        std::optional<int> pace;
        /// --fps: the statistics panel from the start.
        bool showStats = false;
        /// --stats-out.
        std::string statsOut;
        /// Where screenshots go when no pictures folder is named.
        std::string dataDirectory;
        PicturesFolder::Environment environment;
    };

    explicit DesktopWindow(Settings settings);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Starts opening the window (the preferences must be readable by now):
    /// the display is asked, the size chosen, and the icon and the GL driver
    /// (tens of milliseconds) are loaded on worker threads, which touch
    /// nothing of the game. Until `open`, the caller may launch the game at
    /// `plannedFrameSize` but call nothing of SDL's video. False, with the
    /// reason on standard error, when there is no display.
    [[nodiscard]] bool prepare();
    /// The frame the window is to open at: its windowed size, or the
    /// display's when it opens full screen. Valid after `prepare`.
    [[nodiscard]] WindowSizing::Pixels plannedFrameSize() const { return m_planned; }
    /// Opens the window, preparing it first if that was not done; null, with
    /// the reason on standard error, when it cannot be opened. The frame is
    /// the renderer's size, mostly the one planned (a window manager may
    /// have had its say).
    [[nodiscard]] std::unique_ptr<eng::SdlRenderer> open();
    /// Starts --stats-out; false when the file cannot be opened.
    [[nodiscard]] bool openStatsFile();

    [[nodiscard]] int stepsDue();
    void stepsDone();
    /// The host's overlays of this window, over the frame drawn so far.
    void drawOverlay(eng::Renderer& renderer);
    /// After the frame was shown: the title follows the running mode, a
    /// screenshot asked for is written, the frame is recorded, and the next
    /// frame is waited for when the display does not pace the frames itself.
    /// After the first one, what the first frame did not need is started:
    /// the sound device.
    void frameDrawn(eng::SdlRenderer& renderer, const eng::Application& application);

    /// Waits up to `milliseconds` for a window event; true when one is
    /// waiting to be read (it stays in the queue).
    [[nodiscard]] bool waitForEvent(int milliseconds);

    void toggleFullScreen();
    void toggleStats() { m_showStats = !m_showStats; }
    /// Written after the next frame is drawn.
    void requestScreenshot() { m_screenshotWanted = true; }
    /// The frame drawn next is saved as a screenshot once it is shown.
    [[nodiscard]] bool screenshotWanted() const { return m_screenshotWanted; }

    /// At the end of the run: the window's size and full-screen state go into
    /// the preferences (flushed), the statistics file is closed. False when
    /// the statistics could not all be written.
    [[nodiscard]] bool close();

    [[nodiscard]] std::uint32_t windowId() const { return m_windowId; }
    [[nodiscard]] bool isFullScreen() const;
    [[nodiscard]] bool isShowingStats() const { return m_showStats; }
    [[nodiscard]] bool hasIcon() const { return m_hasIcon; }
    [[nodiscard]] const std::string& title() const { return m_title.current(); }
    /// Null while the display's refresh paces the frames.
    [[nodiscard]] const FramePacer* pacer() const { return m_pacer.get(); }
    [[nodiscard]] const FixedStepper& stepper() const { return m_stepper; }

    /// A joined game's link: its figures for the F3 panel and, about once a
    /// second, for the stats file. Unset: none.
    struct LinkReport {
        std::string overlay;
        std::string statsLine;
    };
    void setLinkReporter(std::function<LinkReport()> reporter) { m_linkReporter = std::move(reporter); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    /// The icon resource read and decoded on a worker thread while the
    /// window opens; invalid when there is none.
    [[nodiscard]] static std::future<std::optional<eng::Image>> readIconAhead(std::string& path);
    void setIcon();
    /// Waits for the GL driver's loading; whether it loaded.
    bool glLoaded();
    /// What `prepare` holds for `open`, given back when the window never opened.
    void releasePrepared();
    void saveScreenshot(eng::SdlRenderer& renderer);
    /// The windowed size and the full-screen state into the preferences.
    void remember();

    Settings m_settings;
    bool m_prepared = false;
    // `prepare` keeps SDL's video up until the renderer holds it.
    bool m_videoHeld = false;
    bool m_fullScreenPlanned = false;
    WindowSizing::Pixels m_planned;
    // Loading the GL driver; an SDL thread, which frees what SDL keeps per thread when it ends.
    SDL_Thread* m_glLoader = nullptr;
    std::future<std::optional<eng::Image>> m_icon;
    std::string m_iconPath;
    std::uint32_t m_windowId = 0;
    bool m_vsync = false;
    WindowSizing::Pixels m_windowed;
    bool m_hasIcon = false;
    WindowTitle m_title;

    FixedStepper m_stepper;
    std::unique_ptr<FramePacer> m_pacer;
    /// While the window is minimised or hidden, where vsync may not wait.
    std::unique_ptr<FramePacer> m_hiddenPacer;
    FrameStats m_stats;
    StatsFile m_statsFile;
    bool m_statsFileOpen = false;
    StatsOverlay m_overlay;
    std::function<LinkReport()> m_linkReporter;
    double m_lastLinkLine = -1.0;
    bool m_showStats = false;
    bool m_screenshotWanted = false;

    bool m_started = false;
    TimePoint m_firstFrame{};
    TimePoint m_frameStart{};
    TimePoint m_stepsEnd{};
    int m_steps = 0;
};

}  // namespace desktop
