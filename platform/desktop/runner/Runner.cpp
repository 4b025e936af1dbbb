#include "platform/desktop/runner/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "engine/app/Application.h"
#include "engine/app/NativeEntry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/automation/JsonWriter.h"
#include "engine/automation/StateReport.h"
#include "engine/bridge/HostServices.h"
#include "engine/bridge/HostSettings.h"
#include "engine/bridge/MessageBridge.h"
#include "engine/core/AtomicFileWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RandomSources.h"
#include "engine/core/UserDefault.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/input/KeyboardFocus.h"
#include "engine/render/Png.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "platform/desktop/demo/DemoApplication.h"
#include "platform/desktop/host/DataDirectoryLock.h"
#include "platform/desktop/host/DesktopBridge.h"
#include "platform/desktop/host/DesktopHostServices.h"
#include "platform/desktop/host/DesktopSettings.h"
#include "platform/desktop/host/HostAnswers.h"
#include "platform/desktop/host/HostLog.h"
#include "platform/desktop/host/ResourceFolder.h"
#include "platform/desktop/input/InputTranscriber.h"
#include "platform/desktop/input/MouseModeSetting.h"
#include "platform/desktop/input/WindowInput.h"
#include "platform/desktop/online/JoinClient.h"
#include "platform/desktop/overlay/PauseOverlay.h"
#include "platform/desktop/replay/ReplayHeader.h"
#include "platform/desktop/replay/ReplayRecorder.h"
#include "platform/desktop/stats/LaunchClock.h"
#include "platform/desktop/stats/StatsFile.h"
#include "platform/desktop/window/DesktopWindow.h"
#include "platform/desktop/window/PauseReasons.h"

namespace desktop {

namespace {

constexpr float kHeadlessDt = 1.0f / 60.0f;
// The orientation codes of the host bridge's "orientationChanged".
constexpr int kOrientationPortrait = 1;
constexpr int kOrientationLandscape = 3;

const eng::RGBA8 kLetterboxColor{0, 0, 0, 255};
// The desktop pointer's touch, like the mouse's in the touch mode.
constexpr int kPointerTouchId = 0;

const char* environment(const char* name) { return std::getenv(name); }

// Headless runs choose SDL's offscreen driver through the environment. What
// the process had comes back when the run ends: a window opened later in the
// same process, or a program it starts, must not be offscreen.
struct VideoDriverChoice {
    bool chosen = false;
    std::optional<std::string> before;
};
VideoDriverChoice& videoDriverChoice() {
    static VideoDriverChoice choice;
    return choice;
}

}  // namespace

Runner::Runner(RunnerOptions options, std::vector<ScriptCommand> commands)
    : m_options(std::move(options)),
      m_commands(std::move(commands)),
      m_width(m_options.width),
      m_height(m_options.height) {}

Runner::~Runner() { tearDown(); }

bool Runner::fail(const std::string& message) {
    std::fprintf(stderr, "arena: %s\n", message.c_str());
    m_failed = true;
    return false;
}

int Runner::run() {
    if (!setUp()) {
        tearDown();
        return 1;
    }
    bool ok = m_options.headless ? runHeadless(*m_options.frameLimit()) : runWindowed(m_options.frameLimit());
    if (m_hostLog && m_hostLog->writeFailed()) {
        ok = fail("--host-log: cannot write '" + m_options.hostLog + "'");
    }
    if (m_window && !m_window->close()) ok = fail("--stats-out: cannot write '" + m_options.statsOut + "'");
    if (m_headlessStats && !m_headlessStats->close()) {
        ok = fail("--stats-out: cannot write '" + m_options.statsOut + "'");
    }
    // One capture for both: each dump takes the sounds played since the last one.
    std::string endState;
    if (m_recorder || (ok && !m_options.stateOut.empty())) {
        endState = eng::JsonWriter::write(captureState()) + '\n';
    }
    if (m_recorder) (void)m_recorder->finish(m_frame, endState);
    if (ok && !m_options.stateOut.empty()) ok = writeText(m_options.stateOut, endState);
    tearDown();
    return ok && !m_failed ? 0 : 1;
}

bool Runner::setUp() {
    // Before anything is opened or shown: without its art the game would run on a black screen.
    const ResourceFolder::Found found =
        ResourceFolder::find(environment, ResourceFolder::runningExecutable(), ARENA_RESOURCE_DIR);
    if (found.problem) return fail(*found.problem);
    const std::string& resources = found.folder;

    const bool headless = m_options.headless;
    if (headless) {
        // Before SDL is initialised by anything: no display is ever touched.
        VideoDriverChoice& choice = videoDriverChoice();
        if (!choice.chosen) {
            const char* before = std::getenv("SDL_VIDEODRIVER");
            choice.before = before ? std::optional<std::string>(before) : std::nullopt;
            choice.chosen = true;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_clockStart = m_options.clockStart.value_or(eng::Clock::kRunnerEpoch);
    } else {
        eng::Clock::useWall();
        m_clockStart = m_options.clockStart.value_or(std::floor(eng::Clock::now()));
    }
    std::uint32_t seed = 1;
    if (m_options.seed) {
        seed = *m_options.seed;
    } else if (!headless) {
        seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(eng::Clock::now() * 1000.0));
    }
    // The window's clock moves with its steps, as the headless one does, so that a session replays.
    eng::Clock::useVirtual(m_clockStart);
    eng::seedRandomSources(seed);

    auto directories = DesktopHostServices::directoriesFor(m_options.dataDir, environment);
    if (!DesktopHostServices::ensureDirectory(directories.data)) {
        return fail("cannot create the data directory '" + directories.data + "'");
    }
    // Before anything is loaded or shown: a second instance would save its own
    // progress over the first one's, so it does not start at all.
    m_dataLock = std::make_unique<DataDirectoryLock>(directories.data);
    if (m_dataLock->outcome() == DataDirectoryLock::Outcome::HeldElsewhere) {
        const long holder = m_dataLock->holder();
        return fail("the data directory '" + directories.data + "' is in use by another running arena" +
                    (holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                    "; quit that one first, or give this one its own --data-dir");
    }
    // Only the lock's holder may: another instance's write could be in flight.
    if (m_dataLock->outcome() == DataDirectoryLock::Outcome::Locked) {
        eng::AtomicFileWriter::removeStaleTemporaries(directories.data);
    }
    // A run that will draw decodes its images on worker threads while it
    // starts; a headless one decodes only what a shot ends up drawing.
    eng::Texture::setDecodeAhead(!headless || !m_options.shots.empty());
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->addSearchPath(resources);
    files->setWritablePath(directories.data);
    eng::UserDefault::reset();
    m_services = std::make_shared<DesktopHostServices>(directories, environment);
    eng::HostServices::setCurrent(m_services);

    m_hostLog = std::make_unique<HostLog>();
    if (!m_options.hostLog.empty() && !m_hostLog->open(m_options.hostLog)) {
        return fail("--host-log: cannot open '" + m_options.hostLog + "'");
    }
    m_bridge = std::make_unique<DesktopBridge>(m_hostLog.get(), [this] { return m_frame; });
    m_bridge->attach();
    // Every pause, whatever its reasons, reaches the application as one background/foreground pair.
    m_pause = std::make_unique<PauseReasons>(
        [this] {
            if (m_application) m_application->applicationDidEnterBackground();
        },
        [this] {
            if (m_application) m_application->applicationWillEnterForeground();
        });
    m_pauseOverlay = std::make_unique<PauseOverlay>();
    m_answers = std::make_unique<HostAnswers>(
        [this](const std::string& name, const std::string& json) { m_bridge->deliver(name, json); },
        [this] { m_quit = true; },
        [this](bool held) {
            if (held) {
                m_pause->add(PauseReasons::Reason::Dialog);
            } else {
                m_pause->remove(PauseReasons::Reason::Dialog);
            }
        });
    m_bridge->setEnvelopeHandler([this](const std::string& envelope) { m_answers->receive(envelope); });

    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // A window opens its sound device after its first frame is shown.
    if (headless) {
        audio->open(true);
    } else {
        audio->deferOpen();
    }
    audio->setFrameSource([this] { return m_frame; });

    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize({static_cast<float>(m_width), static_cast<float>(m_height)});

    if (!m_options.demo) m_application.reset(eng::arenaNativeEntry());
    if (m_application) m_application->setLaunchOption("mode", m_options.mode);
    if (!m_application) m_application = std::make_unique<DemoApplication>();
    // SDL's renderer clips with scissor rectangles and keeps its own GL
    // context, so the bit depths asked for need no set-up of their own.
    (void)m_application->getSurfaceAttributes();

    if (headless && !m_options.statsOut.empty()) {
        m_headlessStats = std::make_unique<StatsFile>();
        if (!m_headlessStats->open(m_options.statsOut)) {
            return fail("--stats-out: cannot open '" + m_options.statsOut + "'");
        }
    }
    if (!headless) {
        DesktopWindow::Settings window;
        if (m_options.sizeGiven) window.size = WindowSizing::Pixels{m_options.width, m_options.height};
        window.pace = m_options.pace;
        window.showStats = m_options.showFrameStats;
        window.statsOut = m_options.statsOut;
        window.dataDirectory = directories.data;
        window.environment = environment;
        m_window = std::make_unique<DesktopWindow>(std::move(window));
        // The window's GL driver loads on a worker while the game launches
        // below; the window itself opens after the launch.
        if (!m_window->prepare()) return fail("cannot open a window");
        if (!m_window->openStatsFile()) return fail("--stats-out: cannot open '" + m_options.statsOut + "'");
        // The window opens at a size that fits the display, not the default frame's.
        const WindowSizing::Pixels frame = m_window->plannedFrameSize();
        m_width = frame.width;
        m_height = frame.height;
        director->setFrameSize({static_cast<float>(m_width), static_cast<float>(m_height)});
        m_windowSink = std::make_unique<InputTranscriber>(
            [this](const ScriptCommand& command) { (void)execute(command); }, [this] { m_quit = true; },
            [this] {
                return eng::Size2{static_cast<float>(m_width), static_cast<float>(m_height)};
            },
            this, !m_options.replayFile.empty());
    }
    // Before the launch, which reads the save file the recording keeps a copy of.
    // A room's game is the room's: there is nothing to replay it from.
    if (!headless && m_options.replayFile.empty() && !m_options.demo && m_options.join.empty()) {
        const double start = eng::Clock::now();
        const ReplayHeader header{.seed = seed,
                                  .width = m_width,
                                  .height = m_height,
                                  .mode = m_options.mode,
                                  .version = ARENA_VERSION,
                                  .clock = start,
                                  .frames = {}};
        m_recorder = ReplayRecorder::start(directories.data, header, static_cast<std::time_t>(start));
    }
    // Before the launch: the settings panel asks once, when the scene is built.
    DesktopSettings::Hooks hooks;
    hooks.hold = [this](bool held) {
        if (held) {
            m_pause->add(PauseReasons::Reason::Panel);
        } else {
            m_pause->remove(PauseReasons::Reason::Panel);
        }
    };
    if (m_window) {
        hooks.applyMouseTouch = [this](bool touch) {
            if (m_windowInput) m_windowInput->setMouseMode(touch ? MouseMode::Touch : MouseMode::Desktop);
        };
        hooks.isFullScreen = [this] { return m_window && m_window->isFullScreen(); };
        hooks.setFullScreen = [this](bool /*fullScreen*/) { toggleFullScreen(); };
    }
    const MouseMode mouse = MouseModeSetting::resolve(m_window ? m_options.mouseMode : std::nullopt);
    m_settings = std::make_unique<DesktopSettings>(mouse == MouseMode::Touch, std::move(hooks));
    eng::HostSettings::setCurrent(m_settings.get());
    if (!m_application->applicationDidFinishLaunching()) return fail("the application did not launch");
    if (!m_options.join.empty()) {
        m_join = std::make_unique<JoinClient>(m_options.join, ARENA_VERSION);
        std::string error;
        // A server that cannot be reached is the game's to say on its home screen.
        if (!m_join->start(error)) std::fprintf(stderr, "arena: --join: %s\n", error.c_str());
        if (m_window) {
            m_window->setLinkReporter([this] {
                return DesktopWindow::LinkReport{m_join->figuresText(), m_join->statsLine()};
            });
        }
    }
    return !m_window || openWindow();
}

bool Runner::openWindow() {
    m_renderer = m_window->open();
    if (!m_renderer) return fail("cannot open a window");
    m_renderer->setCountPixels(!m_options.statsOut.empty());
    // In the mode the settings hold now: the launch may have changed it.
    m_windowInput =
        std::make_unique<WindowInput>(m_settings->isMouseTouch() ? MouseMode::Touch : MouseMode::Desktop);
    // Where a window manager had its say about the size, the game hears of
    // it as of any resize, which a recording keeps.
    const eng::Size2 opened = m_renderer->getFrameSize();
    if (static_cast<int>(opened.width) == m_width && static_cast<int>(opened.height) == m_height) return true;
    ScriptCommand resize;
    resize.frame = m_frame;
    resize.verb = ScriptCommand::Verb::Resize;
    resize.width = static_cast<int>(opened.width);
    resize.height = static_cast<int>(opened.height);
    return execute(resize);
}

void Runner::tearDown() {
    // The room hears the user leave while the game is still whole.
    if (m_window) m_window->setLinkReporter({});
    if (m_join) m_join->close();
    m_join.reset();
    // A text field still editing is told while it exists. Then the scenes go:
    // their nodes may still talk to the application, the bridge or the audio
    // engine while they are cleaned up.
    eng::KeyboardFocus::getInstance().detach();
    eng::Director::getInstance()->reset();
    eng::StateReport::setGameReporter({});
    m_application.reset();
    if (m_settings) eng::HostSettings::setCurrent(nullptr);
    m_settings.reset();
    m_recorder.reset();
    m_windowSink.reset();
    m_windowInput.reset();
    m_window.reset();
    m_renderer.reset();
    eng::AudioEngine::getInstance()->setFrameSource({});
    eng::AudioEngine::getInstance()->close();
    if (m_bridge) m_bridge->detach();
    m_bridge.reset();
    m_answers.reset();
    m_pauseOverlay.reset();
    m_pause.reset();
    m_hostLog.reset();
    if (m_services) eng::HostServices::setCurrent(nullptr);
    m_services.reset();
    // Last: every save of this run has landed by now.
    m_dataLock.reset();
    eng::Texture::setDecodeAhead(false);
    if (VideoDriverChoice& choice = videoDriverChoice(); choice.chosen) {
        if (choice.before) {
            setenv("SDL_VIDEODRIVER", choice.before->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        choice = {};
    }
}

void Runner::step(float dt) {
    if (const std::optional<eng::Point2> at = m_pointerAim.due(inputHeld())) {
        eng::Director* director = eng::Director::getInstance();
        const eng::Point2 pixel{at->x * static_cast<float>(m_width), at->y * static_cast<float>(m_height)};
        director->getEventDispatcher().dispatchTargetPoint(director->convertFrameToDesign(pixel));
    }
    // The host's clocks (answers, the video) stand still with the game.
    if (m_answers && !(m_pause && m_pause->any())) m_answers->advanceFrame();
    if (m_stepHook) m_stepHook(m_frame);
    if (m_join) m_join->beforeStep();
    eng::Director::getInstance()->mainLoop(dt);
    if (m_join) m_join->afterStep(static_cast<double>(dt));
    ++m_frame;
    // A run whose record of the host's messages is lost stops there.
    if (m_hostLog && m_hostLog->writeFailed()) m_quit = true;
}

bool Runner::runHeadless(std::uint64_t frames) {
    // A joined run keeps the room's pace: its steps are the virtual clock's,
    // but the server's steps and the link's timeouts are the wall clock's.
    const auto started = std::chrono::steady_clock::now();
    for (std::uint64_t f = 0;; ++f) {
        if (!deliverCommands(f)) return false;
        if (f == frames || m_quit) return true;
        if (m_join) {
            std::this_thread::sleep_until(started + std::chrono::microseconds(f * 1000000 / 60));
        }
        step(kHeadlessDt);
        if (m_join && m_headlessStats && f % 60 == 59) m_headlessStats->writeLink(m_join->statsLine());
        if (m_headlessStats) m_headlessStats->firstFrameAfter(LaunchClock::secondsSinceStart());
        eng::Clock::setVirtualSteps(m_frame);
        if (!writeShotsAfter(f)) return false;
    }
}

bool Runner::runWindowed(std::optional<std::uint64_t> frames) {
    // Each displayed frame takes the steps that are due (the same steps as a
    // headless run) and is drawn once; the window paces the frames.
    for (;;) {
        if (m_windowFrameHook) m_windowFrameHook();
        // A held game already on screen is not drawn again until input comes:
        // an idle window costs next to nothing.
        const bool waited = m_idle.mayWait(m_pause->any()) && !scheduledAhead(frames);
        const bool woken = waited && m_window->waitForEvent(IdleWait::kWaitMilliseconds);
        m_windowInput->poll(*m_windowSink, m_renderer->getWindowId(), m_renderer->getFrameSize());
        if (m_quit) return true;
        const int steps = m_window->stepsDue();
        for (int i = 0; i < steps; ++i) {
            const std::uint64_t f = m_frame;
            if (!deliverCommands(f)) return false;
            if (m_quit || (frames && f == *frames)) return true;
            step(kHeadlessDt);
            eng::Clock::setVirtualSteps(m_frame);
            if (!writeShotsAfter(f)) return false;
        }
        m_window->stepsDone();
        m_windowInput->syncTextInput();
        if (!waited || woken) {
            if (!drawFrame(m_window->screenshotWanted())) return false;
            m_idle.drawn(m_pause->any());
            m_window->frameDrawn(*m_renderer, *m_application);
        }
        if (m_recorder) m_recorder->flushIfDue();
    }
}

bool Runner::scheduledAhead(std::optional<std::uint64_t> frames) const {
    if (frames || m_nextCommand < m_commands.size()) return true;
    return std::any_of(m_options.shots.begin(), m_options.shots.end(),
                       [this](const ShotRequest& shot) { return shot.frame >= m_frame; });
}

bool Runner::deliverCommands(std::uint64_t frame) {
    while (m_nextCommand < m_commands.size() && m_commands[m_nextCommand].frame <= frame) {
        if (!execute(m_commands[m_nextCommand++])) return false;
    }
    return true;
}

bool Runner::execute(const ScriptCommand& command) {
    using Verb = ScriptCommand::Verb;
    if (m_recorder) m_recorder->record(m_frame, command);
    switch (command.verb) {
        case Verb::Touch:
            touch(command.phase, command.touchId,
                  {command.x * static_cast<float>(m_width), command.y * static_cast<float>(m_height)});
            return true;
        case Verb::Key:
            if (const auto code = gameKeyCode(command.key)) {
                gameKey(*code);
            } else if (command.key == ScriptCommand::Key::Back) {
                backKey();
            } else if (command.key == ScriptCommand::Key::Delete) {
                deleteBackward();
            } else if (command.key == ScriptCommand::Key::Return) {
                returnKey();
            }
            return true;
        case Verb::Text:
            typeText(command.text);
            return true;
        case Verb::Host:
            m_bridge->deliver(command.text, command.json);
            return true;
        case Verb::Background:
            enterBackground();
            return true;
        case Verb::Foreground:
            enterForeground();
            return true;
        case Verb::Pause:
            togglePause();
            return true;
        case Verb::Resize:
            frameResized(command.width, command.height);
            return true;
        case Verb::Shot:
            // Earlier commands of this frame (a resize, a touch) may have
            // changed what is on screen since the last drawing.
            return drawFrame(true) && writeShot(command.file);
        case Verb::State:
            return writeState(command.file);
        case Verb::Pointer:
            pointer(command.phase,
                    {command.x * static_cast<float>(m_width), command.y * static_cast<float>(m_height)});
            return true;
        case Verb::Stick:
            stick({command.x, command.y});
            return true;
        case Verb::Action:
            actionButton(command.pressed);
            return true;
        case Verb::Focus:
            focusChanged(command.pressed);
            return true;
        case Verb::Wheel:
            wheel({command.x * static_cast<float>(m_width), command.y * static_cast<float>(m_height)},
                  command.steps);
            return true;
    }
    return true;
}

bool Runner::writeShotsAfter(std::uint64_t frame) {
    // A window draws once per displayed frame, which may hold several steps.
    bool drawn = false;
    for (const ShotRequest& shot : m_options.shots) {
        if (shot.frame != frame) continue;
        if (!drawn) {
            if (!drawFrame(true)) return false;
            if (m_shotDrawnHook) m_shotDrawnHook(*m_renderer);
        }
        drawn = true;
        if (!writeShot(shot.file)) return false;
    }
    return true;
}

eng::SdlRenderer* Runner::renderer() {
    // Headless runs make their surface only when the first shot needs it.
    if (!m_renderer && m_options.headless) m_renderer = eng::SdlRenderer::createHeadless(m_width, m_height);
    return m_renderer.get();
}

bool Runner::drawFrame(bool forReading) {
    eng::SdlRenderer* target = renderer();
    if (!target) return fail("no renderer could be created");
    if (forReading) target->keepNextFrame();
    target->beginFrame(kLetterboxColor);
    eng::Director::getInstance()->drawScene(*target);
    if (m_answers) m_answers->draw(*target);
    if (m_pauseOverlay && m_pause) m_pauseOverlay->draw(*target, *m_pause);
    if (m_window) m_window->drawOverlay(*target);
    target->endFrame();
    return true;
}

bool Runner::writeShot(const std::string& file) {
    std::vector<std::uint8_t> pixels = m_renderer->readPixels();
    eng::Size2 size = m_renderer->getFrameSize();
    int width = static_cast<int>(size.width);
    int height = static_cast<int>(size.height);
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return fail("cannot read the frame back for '" + file + "'");
    }
    if (!eng::writePng(file, width, height, pixels.data())) return fail("cannot write '" + file + "'");
    return true;
}

bool Runner::writeState(const std::string& file) {
    return writeText(file, eng::JsonWriter::write(captureState()) + '\n');
}

eng::Value Runner::captureState() {
    eng::Value dump = eng::StateReport::capture(m_frame);
    // Whatever holds it (the player, the focus, the window minimised, a
    // dialog), the game only knows that it was sent to the background.
    if (dump.getType() == eng::Value::Type::Map) {
        eng::Value& game = dump.asValueMap()["game"];
        if (game.getType() == eng::Value::Type::Map) game.asValueMap()["paused"] = m_pause && m_pause->any();
    }
    return dump;
}

bool Runner::writeText(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return fail("cannot write '" + file + "'");
    return true;
}

void Runner::touch(eng::TouchPhase phase, int id, eng::Point2 pixel) {
    deliverTouch(phase, id, eng::Director::getInstance()->convertFrameToDesign(pixel),
                 eng::TouchKind::Finger);
}

void Runner::deliverTouch(eng::TouchPhase phase, int id, eng::Point2 design, eng::TouchKind kind) {
    if (m_answers && m_answers->touch(phase, id, design)) return;
    if (m_heldTouches.keep(phase, id, m_pause && m_pause->holdsInput())) return;
    eng::Director::getInstance()->getEventDispatcher().dispatchTouch(phase, id, design, kind);
}

void Runner::pointer(eng::TouchPhase phase, eng::Point2 pixel) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Point2 design = director->convertFrameToDesign(pixel);
    m_pointerAim.seenAt({pixel.x / static_cast<float>(m_width), pixel.y / static_cast<float>(m_height)});
    // A press or a release happens at a place too: the pointer aims there.
    if (!inputHeld()) director->getEventDispatcher().dispatchTargetPoint(design);
    const bool wasDown = m_pointerDown;
    if (phase == eng::TouchPhase::Moved) {
        if (!wasDown) return;
    } else if (phase == eng::TouchPhase::Began) {
        m_pointerDown = true;
    } else {
        // A button let go that was never pressed ends nothing (touch 0 may be a finger's).
        if (!wasDown) return;
        m_pointerDown = false;
    }
    deliverTouch(phase, kPointerTouchId, design, eng::TouchKind::Pointer);
}

void Runner::stick(eng::Point2 direction) {
    if (direction.x != 0.0f || direction.y != 0.0f) m_pointerAim.steeredOtherwise();
    // A paused game is not steered; the next direction after the pause steers again.
    if (inputHeld()) return;
    // The frame's y runs down, the game's up.
    eng::Director::getInstance()->getEventDispatcher().dispatchDirection({direction.x, -direction.y});
}

void Runner::wheel(eng::Point2 pixel, float steps) {
    // Like the stick: a held game or the host's dialog is not scrolled.
    if (inputHeld()) return;
    eng::Director* director = eng::Director::getInstance();
    director->getEventDispatcher().dispatchScroll(director->convertFrameToDesign(pixel), steps);
}

void Runner::actionButton(bool pressed) {
    // A press while the game is held is dropped; a release always goes
    // through, so a button held into a pause cannot stay down after it.
    if (pressed && inputHeld()) return;
    eng::Director::getInstance()->getEventDispatcher().dispatchActionButton(pressed);
}

void Runner::backKey() {
    if (m_answers && m_answers->backKey()) return;
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();
    events.dispatchKey(eng::KeyCode::Back, true);
    events.dispatchKey(eng::KeyCode::Back, false);
}

bool Runner::inputHeld() const {
    return (m_answers && m_answers->takesKeys()) || (m_pause && m_pause->holdsInput());
}

void Runner::returnKey() {
    if (m_answers && m_answers->returnKey()) return;
    if (inputHeld()) return;
    eng::KeyboardFocus& focus = eng::KeyboardFocus::getInstance();
    // The Return that ends typing closes the keyboard first, as on a phone,
    // and then reaches the game too: a name typed and confirmed is a name to
    // play with, not a second Return away from it.
    if (focus.isTextInputActive()) focus.pressReturn();
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();
    events.dispatchKey(eng::KeyCode::Return, true);
    events.dispatchKey(eng::KeyCode::Return, false);
}

void Runner::gameKey(eng::KeyCode key) {
    // A dialog or a pause over the game keeps these keys from it, as it keeps
    // the others; while a field is edited they are letters and a blank, typed as text.
    if (key == eng::KeyCode::None || inputHeld() || eng::KeyboardFocus::getInstance().isTextInputActive())
        return;
    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();
    events.dispatchKey(key, true);
    events.dispatchKey(key, false);
}

void Runner::typeText(const std::string& utf8) {
    if (inputHeld()) return;
    eng::KeyboardFocus& focus = eng::KeyboardFocus::getInstance();
    if (focus.isTextInputActive()) focus.insertText(utf8);
}

void Runner::deleteBackward() {
    if (inputHeld()) return;
    eng::KeyboardFocus& focus = eng::KeyboardFocus::getInstance();
    if (focus.isTextInputActive()) focus.deleteBackward();
}

void Runner::frameResized(int width, int height) {
    if (width <= 0 || height <= 0 || (width == m_width && height == m_height)) return;
    const bool wasLandscape = m_width > m_height;
    m_width = width;
    m_height = height;
    if (m_renderer) m_renderer->resize(width, height);
    m_pointerAim.frameResized();
    eng::Director::getInstance()->setFrameSize({static_cast<float>(width), static_cast<float>(height)});
    const bool landscape = width > height;
    if (landscape != wasLandscape) {
        int orientation = landscape ? kOrientationLandscape : kOrientationPortrait;
        m_bridge->deliver("orientationChanged", "{\"orientation\":" + std::to_string(orientation) + "}");
    }
}

void Runner::toggleFullScreen() {
    if (m_window) m_window->toggleFullScreen();
}

void Runner::toggleFrameStats() {
    if (m_window) m_window->toggleStats();
}

void Runner::saveScreenshot() {
    if (m_window) m_window->requestScreenshot();
}

void Runner::enterBackground() { m_pause->add(PauseReasons::Reason::Minimised); }

void Runner::enterForeground() { m_pause->remove(PauseReasons::Reason::Minimised); }

void Runner::togglePause() {
    // The dialog takes every key.
    if (m_answers && m_answers->takesKeys()) return;
    m_pause->toggle(PauseReasons::Reason::User);
}

void Runner::focusChanged(bool focused) {
    if (focused) {
        m_pause->remove(PauseReasons::Reason::Focus);
    } else {
        m_pause->add(PauseReasons::Reason::Focus);
    }
}

}  // namespace desktop
