#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace desktop {

/// What a recording's comment lines say about its session:
///
///     # seed S          the seed of both random sources (0 to 4294967295)
///     # size WxH        the frame size at the start
///     # mode M          snakes or cells
///     # version V       the program that recorded it
///     # clock T         optional: where the virtual clock started, seconds since the epoch
///     # frames N        optional: the session's last frame, where its replay stops
///
/// All but `frames` belong before the first command, where these names are
/// reserved; `frames` may stand anywhere (a recording writes it last).
/// Other comment lines are free text.
struct ReplayHeader {
    /// 24 hours of play. A replay runs its frames headless in minutes; one
    /// that claimed billions would run for days, so it is refused instead,
    /// and a session that outgrows it is not kept as a recording.
    static constexpr std::uint64_t kMaxFrames = std::uint64_t{24} * 60 * 60 * 60;

    std::uint32_t seed = 0;
    int width = 0;
    int height = 0;
    std::string mode;
    std::string version;
    std::optional<double> clock;
    std::optional<std::uint64_t> frames;

    /// Every line but `frames`, each with its line feed.
    [[nodiscard]] std::string leadingLines() const;
    [[nodiscard]] static std::string framesLine(std::uint64_t frames);
    /// Why a recording that reaches `frame` (past kMaxFrames) is refused.
    [[nodiscard]] static std::string tooLong(std::uint64_t frame);
};

/// Either the header, or why the recording has none: `line` is the 1-based
/// line at fault, 0 when the fault is a missing line.
struct ReplayHeaderParse {
    std::optional<ReplayHeader> header;
    std::string error;
    int line = 0;
};

[[nodiscard]] ReplayHeaderParse parseReplayHeader(const std::string& text);

}  // namespace desktop
