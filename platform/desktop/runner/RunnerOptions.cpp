/*
 * Turns the command line's arguments into one RunnerOptions value, or into a one-line reason for
 * refusing them. parseRunnerOptions walks the list once from left to right and hands each value to
 * one of the small parsers. Rules that tie options together are checked after that walk, since the
 * options may come in any order. Nothing here opens a file, so a path is taken as it was typed.
 * Every whole number goes through parseUnsigned, which refuses rather than clamps.
 */
#include "platform/desktop/runner/RunnerOptions.h"

#include <charconv>
#include <limits>

#include "framework/online/Protocol.h"
#include "platform/desktop/input/MouseModeSetting.h"

namespace desktop {

namespace {

// Small enough that a side accepted by parseFrameSize always fits the int it is cast to. The
// --size message and the help text do not read this constant, so a new bound must be written into
// the message by hand as well.
constexpr int kMaxFrameSide = 16384;

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

// An explicit --frames wins even when it is 0, because the test is whether the optional is set and
// not whether its number is non-zero. Without it a headless run gets 600 frames and a window run
// gets none, which means it has no limit at all.
std::optional<std::uint64_t> RunnerOptions::frameLimit() const {
    if (frames) return frames;
    if (headless) return kDefaultHeadlessFrames;
    return std::nullopt;
}

std::optional<std::uint64_t> parseUnsigned(const std::string& text, std::uint64_t max) {
    // The empty test must come first, since front() on an empty string is undefined. Asking for a
    // leading digit turns away signs and leading blanks, so "+5" and " 5" are both refused.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12x" stops at the x, leaving ptr short of end. A number too
    // large for 64 bits comes back as an error code, and one that fits but exceeds the caller's
    // bound fails the last test, as 70000 does for a port.
    if (ec != std::errc() || ptr != end || value > max) return std::nullopt;
    return value;
}

std::optional<std::pair<int, int>> parseFrameSize(const std::string& text) {
    // Splits at the first lower-case x, so "540x960" gives 540 and 960. In "540x960x2" the height
    // text is "960x2", which parseUnsigned refuses, and a missing side is refused because it is
    // empty.
    std::size_t cross = text.find('x');
    if (cross == std::string::npos) return std::nullopt;
    auto width = parseUnsigned(text.substr(0, cross), kMaxFrameSide);
    auto height = parseUnsigned(text.substr(cross + 1), kMaxFrameSide);
    if (!width || !height || *width == 0 || *height == 0) return std::nullopt;
    return std::pair{static_cast<int>(*width), static_cast<int>(*height)};
}

std::optional<std::pair<std::string, std::uint16_t>> parseJoinAddress(const std::string& text,
                                                                      std::uint16_t defaultPort) {
    // The last colon separates the port, so a host that itself contains colons is still seen whole
    // by the host check below. A text without a colon is all host and keeps defaultPort.
    const std::size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? text : text.substr(0, colon);
    std::uint16_t port = defaultPort;
    if (colon != std::string::npos) {
        const auto parsed = parseUnsigned(text.substr(colon + 1), 65535);
        // A colon promises a port: "host:" fails here because the text after it is empty, and port
        // 0 is refused although it parses.
        if (!parsed || *parsed == 0) return std::nullopt;
        port = static_cast<std::uint16_t>(*parsed);
    }
    // With the port cut off, a colon left in the host means there was more than one. For "a:b:80"
    // the host is "a:b", which is refused, and so are numeric IPv6 addresses such as "::1".
    if (host.empty() || host.find_first_of(" \t:/") != std::string::npos) return std::nullopt;
    return std::pair{std::move(host), port};
}

// The first problem found ends the parse, and its message is the only one reported. The loop fills
// the options one argument at a time, and the checks behind it compare them with each other.
OptionsParse parseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptions options;
    auto fail = [](std::string message) { return OptionsParse{std::nullopt, std::move(message)}; };
    // What a recording decides for itself, when given anyway.
    std::string replayConflict;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help") {
            options.help = true;
            continue;
        }
        if (option == "--headless") {
            options.headless = true;
            continue;
        }
        if (option == "--demo") {
            options.demo = true;
            // Noted here as well as in the list further down, because a flag without a value
            // leaves the loop body before reaching that list.
            replayConflict = option;
            continue;
        }
        if (option == "--fps") {
            options.showFrameStats = true;
            continue;
        }

        // An option that takes a value must be named here and also have its own branch below. The
        // final else of that chain is the one for --host-log, so a name added only to this list
        // would be stored as the host log's file.
        const bool takesValue = option == "--frames" || option == "--seed" || option == "--size" ||
                                option == "--data-dir" || option == "--script" || option == "--shot" ||
                                option == "--state-out" || option == "--host-log" || option == "--mode" ||
                                option == "--pace" || option == "--stats-out" || option == "--mouse" ||
                                option == "--replay" || option == "--join";
        if (!takesValue) return fail("unknown option " + quoted(option) + " (see --help)");
        if (i + 1 >= args.size()) return fail(option + " needs a value");
        // Takes the next argument and moves the index past it, so that it is not read as an option
        // itself. It counts as the value whatever it looks like: "--seed --headless" fails with
        // '--headless' as a bad seed.
        const std::string& value = args[++i];
        // Only remembers the option's name, because --replay may still follow. "--seed 5 --replay
        // f" and "--replay f --seed 5" are therefore refused alike after the loop, and with
        // several conflicts the last one is named.
        if (option == "--seed" || option == "--size" || option == "--mode" || option == "--script" ||
            option == "--data-dir") {
            replayConflict = option;
        }

        if (option == "--frames") {
            // The limit is 32 bits wide although the field holds 64, the same bound as for the
            // frame of a shot. Zero is accepted.
            auto frames = parseUnsigned(value, std::numeric_limits<std::uint32_t>::max());
            if (!frames) return fail("--frames: " + quoted(value) + " is not a frame count");
            options.frames = *frames;
        } else if (option == "--seed") {
            auto seed = parseUnsigned(value, std::numeric_limits<std::uint32_t>::max());
            if (!seed) {
                return fail("--seed: " + quoted(value) + " is not a number from 0 to 4294967295");
            }
            options.seed = static_cast<std::uint32_t>(*seed);
        } else if (option == "--size") {
            auto size = parseFrameSize(value);
            if (!size) {
                return fail("--size: " + quoted(value) + " is not WxH with sides from 1 to 16384 pixels");
            }
            options.width = size->first;
            options.height = size->second;
            options.sizeGiven = true;
        } else if (option == "--pace") {
            auto pace = parseUnsigned(value, RunnerOptions::kMaxPace);
            if (!pace || *pace == 0) {
                return fail("--pace: " + quoted(value) + " is not a frame rate from 1 to 1000");
            }
            options.pace = static_cast<int>(*pace);
        } else if (option == "--shot") {
            // The first colon ends the frame number, so the file name may contain further ones:
            // "120:out:a.png" is frame 120 and the file "out:a.png".
            std::size_t colon = value.find(':');
            auto frame =
                colon == std::string::npos
                    ? std::nullopt
                    : parseUnsigned(value.substr(0, colon), std::numeric_limits<std::uint32_t>::max());
            // A missing colon leaves the frame unset, so the first test already catches it and
            // colon + 1 is never computed from npos. The second test refuses "5:", which names no
            // file.
            if (!frame || colon + 1 >= value.size()) {
                return fail("--shot: " + quoted(value) + " is not FRAME:FILE");
            }
            options.shots.push_back(ShotRequest{*frame, value.substr(colon + 1)});
        } else if (value.empty()) {
            // The options handled above refuse an empty value with messages of their own. For
            // those below this is what lets an empty string in the options mean "not given", which
            // the checks after the loop rely on for --join and --replay.
            return fail(option + " needs a non-empty value");
        } else if (option == "--data-dir") {
            options.dataDir = value;
        } else if (option == "--script") {
            options.scriptFile = value;
        } else if (option == "--state-out") {
            options.stateOut = value;
        } else if (option == "--stats-out") {
            options.statsOut = value;
        } else if (option == "--replay") {
            options.replayFile = value;
        } else if (option == "--join") {
            // Parsed only to check the form. The pair is thrown away and the text is kept as
            // typed, without the default port filled in.
            if (!parseJoinAddress(value, online::kDefaultPort)) {
                return fail("--join: " + quoted(value) +
                            " is not HOST or HOST:PORT with a port from 1 to 65535");
            }
            options.join = value;
        } else if (option == "--mode") {
            if (value != "snakes" && value != "cells") {
                return fail("--mode: " + quoted(value) + " is not snakes or cells");
            }
            options.mode = value;
        } else if (option == "--mouse") {
            options.mouseMode = MouseModeSetting::parse(value);
            if (!options.mouseMode) return fail("--mouse: " + quoted(value) + " is not desktop or touch");
        } else {
            options.hostLog = value;
        }
    }

    // These checks are skipped when --help was given, so help can be asked for beside options that
    // would otherwise clash. Only --pace and --fps are refused in a headless run, with --pace
    // named first if both are there; --stats-out passes.
    if (!options.help && options.headless) {
        const char* windowOnly = options.pace ? "--pace" : options.showFrameStats ? "--fps" : nullptr;
        if (windowOnly) return fail(std::string(windowOnly) + " is for window runs, not with --headless");
    }
    if (!options.help && !options.join.empty()) {
        if (!options.replayFile.empty())
            return fail("--join cannot go with --replay: a room is not recorded");
        if (options.demo) return fail("--join cannot go with --demo");
        if (options.mode != "snakes")
            return fail("--join: the rooms served are snakes rooms (--mode snakes)");
    }
    if (!options.help && !options.replayFile.empty() && !replayConflict.empty()) {
        return fail(replayConflict + " cannot go with --replay: a replay starts as its recording did");
    }
    // A replay's frames come from its recording, which checks the shots then.
    if (!options.help && (options.replayFile.empty() || options.frames)) {
        // A window run without --frames has no limit, so a shot at any frame is accepted.
        if (auto limit = options.frameLimit()) {
            for (const ShotRequest& shot : options.shots) {
                // Frames count from 0, so a limit of 10 steps frames 0 to 9 and a shot at 10 would
                // never be written. For a limit of 0 the message says "none", because 0 - 1 would
                // wrap round to a huge unsigned number.
                if (shot.frame >= *limit) {
                    return fail("--shot: frame " + std::to_string(shot.frame) +
                                " is never reached (the run stops after " + std::to_string(*limit) +
                                " frames, the last one is " +
                                (*limit == 0 ? std::string("none") : std::to_string(*limit - 1)) + ")");
                }
            }
        }
    }
    // With help set, the options may still contradict each other, so a caller has to look at that
    // flag before acting on the rest.
    return OptionsParse{options, {}};
}

// The text is all literals. Figures such as the 600 frames, 540x960 and the range 1-1000 repeat
// constants of RunnerOptions, and the list of verbs repeats what parseScript accepts, so each has
// to be changed in both places.
std::string runnerHelpText() {
    return "usage: arena [options]\n"
           "  (no options)          play in a window\n"
           "  --headless            no window: offscreen drawing, fixed dt of 1/60 s, virtual clock\n"
           "  --frames N            stop after N frames (headless default 600; window: run until closed)\n"
           "  --seed S              seed both random sources (headless default 1; window default: from "
           "the time)\n"
           "  --size WxH            frame size in pixels (default 540x960); a window opens at it, shrunk\n"
           "                        to fit the display (without it: the size it was left at, or 85 %\n"
           "                        of the display's height)\n"
           "  --data-dir DIR        the writable directory (save file, preferences); created if missing\n"
           "  --script FILE         scripted input, one command a line: FRAME VERB ARGS...\n"
           "  --shot N:FILE         after frame N, write the frame as a PNG of the frame size "
           "(repeatable)\n"
           "  --state-out FILE      at the end, write the state dump\n"
           "  --host-log FILE       append every host message, both directions, as one JSON line each\n"
           "  --mode snakes|cells   the first scene (default snakes)\n"
           "  --mouse desktop|touch the window's mouse: desktop aims with the cursor and the left button is\n"
           "                        the action (default, remembered when given); touch makes the left\n"
           "                        button finger touch 0\n"
           "  --replay FILE         play a recording back (window, or headless with --headless); it\n"
           "                        gives seed, size, mode and frames (--frames may end it sooner or\n"
           "                        later) and runs on a copy of its starting data\n"
           "  --join HOST[:PORT]    play in a room of the server at HOST (port 47624 unless given), in a\n"
           "                        window or headless; snakes only. Headless joined runs step at the\n"
           "                        wall clock's pace, and the state dump gains game.online\n"
           "  --demo                show the built-in demo scene instead of the game\n"
           "  --pace FPS            window: show FPS frames a second (1-1000) without vsync; the game\n"
           "                        still steps 60 times a second\n"
           "  --fps                 window: show the frame statistics panel (F3 toggles it)\n"
           "  --stats-out FILE      window: write each displayed frame's time, steps, step and draw\n"
           "                        times (ms) as a line of text; last, in both kinds of run, the\n"
           "                        time from the program's start to its first frame\n"
           "  --help                this text\n"
           "\n"
           "script verbs: down|move|up|cancel ID X Y, key "
           "back|return|delete|tab|left|right|up|down|space|r|m,\n"
           "  text TEXT, host NAME [JSON],\n"
           "  background, foreground, resize W H, shot FILE, state FILE (scripts up to 4 MB),\n"
           "  pointer down|move|up X Y (the desktop pointer), action down|up (the action button),\n"
           "  stick DX DY (the joystick: each -1 to 1, y down; 0 0 lets go)\n"
           "  wheel X Y STEPS (the scroll wheel over X Y: STEPS notches, -100 to 100, positive away\n"
           "  from the user, which scrolls a list towards its top)\n"
           "  pause (the player's pause, on or off: P in the window), focus in|out (the window's focus)\n"
           "  (key delete deletes the character before the text cursor)\n"
           "  key tab|left|right|up|down|space|r|m: keys the game reads as themselves (the game-over\n"
           "  panel's buttons; tab and the arrows pick whom spectating follows, m shows or hides the\n"
           "  minimap); they neither steer nor press the action as in the window\n"
           "  (key return in the nickname field closes the keyboard and plays)\n"
           "\n"
           "state dump: game.game_over is {score, best, seconds, ended_by} while the game-over\n"
           "  panel shows, in both modes, and absent otherwise\n"
           "\n"
           "replays: every game played in a window is recorded as a script under the data\n"
           "  directory's replays/ (the last 20 are kept), with its end state and starting data\n"
           "\n"
           "window keys: F11 or Alt+Return full screen, F3 frame statistics, F12 screenshot\n"
           "  (to XDG_PICTURES_DIR, else the pictures folder of user-dirs.dirs, else the data directory)\n"
           "\n"
           "environment: ARENA_RESOURCE_DIR  the resources to use instead of the installed or built ones\n";
}

}  // namespace desktop
