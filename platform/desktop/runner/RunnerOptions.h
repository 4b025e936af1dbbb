#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/input/MouseMode.h"

namespace desktop {

/// `--shot N:FILE`: write the frame as a PNG after frame N has been stepped.
struct ShotRequest {
    std::uint64_t frame = 0;
    std::string file;

    bool operator==(const ShotRequest&) const = default;
};

/// The command line of `arena`, as parsed; nothing checked against the file
/// system yet.
struct RunnerOptions {
    static constexpr std::uint64_t kDefaultHeadlessFrames = 600;
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    bool help = false;
    bool headless = false;
    /// Run the built-in demo even when the game library has an application.
    bool demo = false;
    /// Unset: headless runs stop after kDefaultHeadlessFrames, windows when closed.
    std::optional<std::uint64_t> frames;
    /// Unset: 1 headless, taken from the clock in a window.
    std::optional<std::uint32_t> seed;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    /// --size was given (a window then opens at that size, shrunk to fit).
    bool sizeGiven = false;
    std::string dataDir;
    std::string scriptFile;
    std::vector<ShotRequest> shots;
    std::string stateOut;
    std::string hostLog;
    /// The first scene: "snakes" (default) or "cells".
    std::string mode = "snakes";
    /// --join HOST[:PORT]: play in a server's room instead of alone (window
    /// or headless); as given, checked by `parseJoinAddress`.
    std::string join;
    /// --mouse: the window's mouse mode; unset, the remembered one. Headless
    /// runs have no mouse and ignore it.
    std::optional<MouseMode> mouseMode;

    // Window runs only; --headless refuses them, so a headless run is never
    // touched by them.
    static constexpr int kMaxPace = 1000;
    /// --pace FPS: displayed frames a second, paced without vsync.
    std::optional<int> pace;
    /// --fps: the frame statistics panel from the start.
    bool showFrameStats = false;
    /// --stats-out FILE: per-frame step and draw times.
    std::string statsOut;

    /// --replay: a recording to play back; it gives the seed, size, mode and
    /// frames, so --seed, --size, --mode, --script, --data-dir and --demo are
    /// refused beside it.
    std::string replayFile;
    /// Where the virtual clock starts, in seconds since the epoch; set from a
    /// recording's header. Unset: the runner epoch headless, the launch's wall
    /// time (whole seconds) in a window.
    std::optional<double> clockStart;

    /// The frame limit that applies: --frames, else the headless default, else none.
    [[nodiscard]] std::optional<std::uint64_t> frameLimit() const;
};

/// Either options or the one-line reason they were refused (without the
/// program name).
struct OptionsParse {
    std::optional<RunnerOptions> options;
    std::string error;
};

/// Parses the arguments after the program name. Later occurrences of an
/// option replace earlier ones, except --shot, which accumulates.
[[nodiscard]] OptionsParse parseRunnerOptions(const std::vector<std::string>& args);

/// Frame size of the form "WxH", each side 1 to 16384 pixels.
[[nodiscard]] std::optional<std::pair<int, int>> parseFrameSize(const std::string& text);
/// A whole decimal number without sign, within `max`.
[[nodiscard]] std::optional<std::uint64_t> parseUnsigned(const std::string& text, std::uint64_t max);

/// A server to join, "HOST" or "HOST:PORT" (a port of 1-65535, `defaultPort`
/// without one): the host and the port, or none when it is not of that form.
[[nodiscard]] std::optional<std::pair<std::string, std::uint16_t>> parseJoinAddress(
    const std::string& text, std::uint16_t defaultPort);

/// The text printed by --help.
[[nodiscard]] std::string runnerHelpText();

}  // namespace desktop
