#include "platform/desktop/window/DesktopWindow.h"

#include <SDL.h>
#include <langinfo.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/UserDefault.h"
#include "engine/render/Png.h"
#include "engine/render/SdlRenderer.h"
#include "platform/desktop/stats/LaunchClock.h"
#include "platform/desktop/window/Screenshot.h"

namespace desktop {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A user-dirs.dirs is a few lines; anything this long is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

double secondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

std::optional<std::string> readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buffer[4096];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxUserDirsBytes) return std::nullopt;
    }
    return text;
}

/// The usable area of the display a new window opens on; 0 x 0 when SDL cannot tell.
WindowSizing::Pixels usableDisplayArea() {
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0) return {};
    return {bounds.w, bounds.h};
}

double refreshRateOf(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0 || mode.refresh_rate <= 0) {
        return DesktopWindow::kFallbackRefreshRate;
    }
    return mode.refresh_rate;
}

/// Xlib hands window titles over in the encoding of the character type
/// locale, and the C locale every program starts in has no em dash: the
/// title would come out garbled. Only the character type changes, from the
/// environment's locale, or C.UTF-8 where that one is not UTF-8 either.
void useUtf8CharacterType() {
    auto utf8 = [] { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; };
    if (std::setlocale(LC_CTYPE, "") != nullptr && utf8()) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C");
}

}  // namespace

DesktopWindow::DesktopWindow(Settings settings)
    : m_settings(std::move(settings)),
      m_stepper([] { return SteadyClock::now(); }),
      m_showStats(m_settings.showStats) {}

DesktopWindow::~DesktopWindow() { releasePrepared(); }

bool DesktopWindow::prepare() {
    if (m_prepared) return true;
    useUtf8CharacterType();
    m_icon = readIconAhead(m_iconPath);
    // The display is asked before the window exists; the renderer keeps
    // video up once it is made.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "cannot initialise SDL video: %s\n", SDL_GetError());
        return false;
    }
    m_videoHeld = true;
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    WindowSizing::Inputs inputs;
    inputs.display = usableDisplayArea();
    inputs.requested = m_settings.size;
    if (preferences->hasKey(kWidthKey) && preferences->hasKey(kHeightKey)) {
        inputs.remembered = WindowSizing::Pixels{preferences->getIntegerForKey(kWidthKey),
                                                 preferences->getIntegerForKey(kHeightKey)};
    }
    m_windowed = WindowSizing::choose(inputs);
    // A size asked for on the command line is a window of that size.
    m_fullScreenPlanned = !m_settings.size && preferences->getBoolForKey(kFullScreenKey, false);
    m_planned = m_windowed;
    // A full-screen window covers the display it opens on, the first.
    if (SDL_Rect bounds{}; m_fullScreenPlanned && SDL_GetDisplayBounds(0, &bounds) == 0) {
        m_planned = {bounds.w, bounds.h};
    }
    // Loading the GL driver is most of the window's opening; nothing else
    // touches SDL's video until `open` has waited for it.
    m_glLoader = SDL_CreateThread([](void* /*unused*/) { return SDL_GL_LoadLibrary(nullptr) == 0 ? 1 : 0; },
                                  "arena-gl-load", nullptr);
    m_prepared = true;
    return true;
}

bool DesktopWindow::glLoaded() {
    if (m_glLoader == nullptr) return false;
    int loaded = 0;
    SDL_WaitThread(m_glLoader, &loaded);
    m_glLoader = nullptr;
    return loaded == 1;
}

void DesktopWindow::releasePrepared() {
    if (glLoaded()) SDL_GL_UnloadLibrary();
    if (m_icon.valid()) m_icon.wait();
    if (m_videoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoHeld = false;
}

std::unique_ptr<eng::SdlRenderer> DesktopWindow::open() {
    if (!prepare()) return nullptr;
    // Waited for before SDL's video is used on this thread again.
    const bool driverLoaded = glLoaded();
    eng::SdlRenderer::Options options;
    options.vsync = !m_settings.pace;
    options.fullScreen = m_fullScreenPlanned;
    std::unique_ptr<eng::SdlRenderer> renderer = eng::SdlRenderer::createWindowed(
        WindowTitle::forMode({}), m_windowed.width, m_windowed.height, options);
    // A window made for OpenGL holds the driver itself by now.
    if (driverLoaded) SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_videoHeld = false;
    if (!renderer) return nullptr;

    m_windowId = renderer->getWindowId();
    SDL_Window* window = SDL_GetWindowFromID(m_windowId);
    const WindowSizing::Pixels minimum = WindowSizing::minimumFor(m_windowed);
    SDL_SetWindowMinimumSize(window, minimum.width, minimum.height);
    setIcon();

    m_vsync = renderer->isVsync();
    auto now = [] { return SteadyClock::now(); };
    auto sleepUntil = [](SteadyClock::time_point deadline) { std::this_thread::sleep_until(deadline); };
    const double refreshRate = refreshRateOf(window);
    if (m_settings.pace) {
        m_pacer = std::make_unique<FramePacer>(*m_settings.pace, now, sleepUntil);
    } else if (!m_vsync) {
        m_pacer = std::make_unique<FramePacer>(refreshRate, now, sleepUntil);
    }
    m_hiddenPacer = std::make_unique<FramePacer>(refreshRate, now, sleepUntil);
    return renderer;
}

bool DesktopWindow::openStatsFile() {
    if (m_settings.statsOut.empty()) return true;
    m_statsFileOpen = m_statsFile.open(m_settings.statsOut);
    return m_statsFileOpen;
}

std::future<std::optional<eng::Image>> DesktopWindow::readIconAhead(std::string& path) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    if (!files->isFileExist(kIconResource)) return {};
    path = files->fullPathForFilename(kIconResource);
    return std::async(std::launch::async, [path] { return eng::readPng(path); });
}

void DesktopWindow::setIcon() {
    SDL_Window* window = SDL_GetWindowFromID(m_windowId);
    if (!m_icon.valid()) return;
    std::optional<eng::Image> image = m_icon.get();
    if (window == nullptr) return;
    if (!image) {
        std::fprintf(stderr, "arena: the window icon '%s' is not a readable PNG\n", m_iconPath.c_str());
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image->pixels.data(), image->width, image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    m_hasIcon = true;
}

int DesktopWindow::stepsDue() {
    m_frameStart = SteadyClock::now();
    if (!m_started) {
        m_started = true;
        m_firstFrame = m_frameStart;
    }
    m_steps = m_stepper.stepsForFrame();
    return m_steps;
}

void DesktopWindow::stepsDone() { m_stepsEnd = SteadyClock::now(); }

void DesktopWindow::drawOverlay(eng::Renderer& renderer) {
    if (m_showStats) m_overlay.draw(renderer);
}

void DesktopWindow::frameDrawn(eng::SdlRenderer& renderer, const eng::Application& application) {
    const SteadyClock::time_point drawn = SteadyClock::now();
    FrameRecord record;
    record.time = secondsBetween(m_firstFrame, m_frameStart);
    record.steps = m_steps;
    record.stepSeconds = secondsBetween(m_frameStart, m_stepsEnd);
    record.drawSeconds = secondsBetween(m_stepsEnd, drawn);
    // With vsync, handing the frame over is mostly waiting for the display.
    if (m_vsync) record.drawSeconds = std::max(0.0, record.drawSeconds - renderer.getLastPresentSeconds());
    const eng::DrawCounters& counters = renderer.getFrameCounters();
    record.drawCalls = counters.calls;
    record.triangles = counters.triangles;
    record.pixels = counters.pixels;
    m_stats.add(record);
    if (m_statsFileOpen) {
        m_statsFile.firstFrameAfter(LaunchClock::secondsSinceStart());
        m_statsFile.write(record);
    }
    m_overlay.update(m_stats.summary(), record.time);
    if (m_linkReporter) {
        const LinkReport link = m_linkReporter();
        m_overlay.setLinkText(link.overlay);
        if (m_statsFileOpen && (m_lastLinkLine < 0.0 || record.time - m_lastLinkLine >= 1.0)) {
            m_lastLinkLine = record.time;
            m_statsFile.writeLink(link.statsLine);
        }
    }

    if (m_title.changes(application.getRunningMode())) {
        if (SDL_Window* window = SDL_GetWindowFromID(m_windowId))
            SDL_SetWindowTitle(window, m_title.current().c_str());
    }
    if (m_screenshotWanted) {
        m_screenshotWanted = false;
        saveScreenshot(renderer);
    }
    // Opening a sound device can take a while; the first frame does not wait for it.
    if (eng::AudioEngine* audio = eng::AudioEngine::getInstance(); audio->isOpenDeferred()) {
        (void)audio->openDeferred();
    }
    if (m_pacer) {
        m_pacer->frameShown();
    } else if (SDL_Window* window = SDL_GetWindowFromID(m_windowId);
               window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
        m_hiddenPacer->frameShown();
    }
}

void DesktopWindow::saveScreenshot(eng::SdlRenderer& renderer) {
    const std::vector<std::uint8_t> pixels = renderer.readPixels();
    const eng::Size2 size = renderer.getFrameSize();
    const std::string folder =
        PicturesFolder::resolve(m_settings.environment, readTextFile, m_settings.dataDirectory);
    // The engine's clock: in a window it keeps to the wall time of the run.
    const auto seconds = static_cast<std::time_t>(std::floor(eng::Clock::now()));
    std::tm local{};
    localtime_r(&seconds, &local);
    const Screenshot::Outcome outcome =
        Screenshot::save(folder, local, static_cast<int>(size.width), static_cast<int>(size.height), pixels);
    std::fprintf(stderr, "%s\n", Screenshot::report(outcome).c_str());
}

bool DesktopWindow::waitForEvent(int milliseconds) {
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

bool DesktopWindow::isFullScreen() const {
    // Before the window opens: as it is to open.
    if (m_windowId == 0) return m_fullScreenPlanned;
    SDL_Window* window = SDL_GetWindowFromID(m_windowId);
    return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void DesktopWindow::toggleFullScreen() {
    // Before the window opens, SDL's video is not to be called.
    if (m_windowId == 0) return;
    SDL_Window* window = SDL_GetWindowFromID(m_windowId);
    if (window == nullptr) return;
    const bool leaving = isFullScreen();
    if (!leaving) SDL_GetWindowSize(window, &m_windowed.width, &m_windowed.height);
    if (SDL_SetWindowFullscreen(window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        std::fprintf(stderr, "arena: cannot %s full screen: %s\n", leaving ? "leave" : "enter",
                     SDL_GetError());
        return;
    }
    // Window managers put the old size back themselves; without one, nothing would.
    if (leaving) SDL_SetWindowSize(window, m_windowed.width, m_windowed.height);
    remember();
}

void DesktopWindow::remember() {
    if (m_windowId == 0) return;
    SDL_Window* window = SDL_GetWindowFromID(m_windowId);
    if (window == nullptr) return;
    const bool fullScreen = isFullScreen();
    if (!fullScreen) SDL_GetWindowSize(window, &m_windowed.width, &m_windowed.height);
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    preferences->setIntegerForKey(kWidthKey, m_windowed.width);
    preferences->setIntegerForKey(kHeightKey, m_windowed.height);
    preferences->setBoolForKey(kFullScreenKey, fullScreen);
    (void)preferences->flush();
}

bool DesktopWindow::close() {
    remember();
    if (!m_statsFileOpen) return true;
    m_statsFileOpen = false;
    return m_statsFile.close();
}

}  // namespace desktop
