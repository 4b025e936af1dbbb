#pragma once

// What the scripted runner tests of both modes share: design points as script
// fractions, reading dumps, and a session that replays its script so far in a
// fresh data folder.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace platformtest {

// The design area of the default 540 x 960 frame.
inline constexpr double kDesignWidth = 284.4;
inline constexpr double kDesignHeight = 505.6;

struct Point {
    double x;
    double y;
};

inline Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value, false)) << text.substr(0, 200);
    return value;
}

/// The first node in the dump's scene tree (depth first) that `match` accepts.
inline const Json::Value* findNode(const Json::Value& node,
                                   const std::function<bool(const Json::Value&)>& match) {
    if (match(node)) return &node;
    for (const Json::Value& child : node["children"]) {
        if (const Json::Value* found = findNode(child, match)) return found;
    }
    return nullptr;
}

/// Frame fractions of a design point (origin bottom left), as the script wants them.
inline std::string fractions(Point design) {
    char text[64];
    std::snprintf(text, sizeof text, "%.5f %.5f", design.x / kDesignWidth, 1.0 - design.y / kDesignHeight);
    return text;
}

inline std::string tap(int frame, Point design, int id = 0) {
    const std::string finger = " " + std::to_string(id) + " " + fractions(design) + "\n";
    return std::to_string(frame) + " down" + finger + std::to_string(frame + 1) + " up" + finger;
}

inline Point positionOf(const Json::Value& node) { return {node["wx"].asDouble(), node["wy"].asDouble()}; }

/// Snakes: the middle of the body nearest to the user's head. Aiming at the
/// nearest segment itself can trail a snake's tail for ever; aiming past the
/// tail at the middle crosses the body.
inline std::optional<Point> middleOfNearestBody(const Json::Value& game) {
    const Point head{game["player"]["x"].asDouble(), game["player"]["y"].asDouble()};
    std::optional<Point> target;
    double bestDistance = 0.0;
    for (const Json::Value& enemy : game["enemies"]) {
        const Json::Value& body = enemy["body"];
        for (const Json::Value& at : body) {
            const double d = std::hypot(at[0].asDouble() - head.x, at[1].asDouble() - head.y);
            if (target && d >= bestDistance) continue;
            bestDistance = d;
            const Json::Value& middle = body[body.size() / 2];
            target = Point{middle[0].asDouble(), middle[1].asDouble()};
        }
    }
    return target;
}

/// One scripted session of the game with its own data folder, which every
/// run starts afresh (only the preferences are put back).
class ScriptSession {
public:
    explicit ScriptSession(eng::ValueMap preferences, int seed, std::vector<std::string> options = {})
        : m_preferences(std::move(preferences)), m_seed(seed), m_options(std::move(options)) {}

    std::string script;
    /// Called with the fresh data folder before each run, to lay down files.
    std::function<void(const std::string&)> prepareData;
    /// Off: the next run starts with the data the last one left, like a restart.
    bool freshData = true;

    /// Runs `frames` frames of the script so far; the final dump.
    Json::Value run(int frames) {
        if (freshData) {
            std::filesystem::remove_all(dataDir());
            std::filesystem::create_directories(dataDir());
            if (!m_preferences.empty())
                m_dir.write("data/preferences", eng::UserDefault::serialize(m_preferences));
            if (prepareData) prepareData(dataDir());
        }
        const std::string scriptFile = m_dir.write("script.txt", inFrameOrder(script));
        std::filesystem::remove(hostLogFile());
        std::vector<std::string> args{"--headless",
                                      "--frames",
                                      std::to_string(frames),
                                      "--seed",
                                      std::to_string(m_seed),
                                      "--data-dir",
                                      dataDir(),
                                      "--script",
                                      scriptFile,
                                      "--state-out",
                                      m_dir.file("state.json"),
                                      "--host-log",
                                      hostLogFile()};
        args.insert(args.end(), m_options.begin(), m_options.end());
        const ProcessResult result = runProgram(ARENA_EXE, args, m_dir);
        EXPECT_EQ(result.status, 0) << result.err;
        return parse(readFile(m_dir.file("state.json")));
    }

    [[nodiscard]] std::string dataDir() const { return m_dir.file("data"); }
    [[nodiscard]] std::string hostLog() const { return readFile(hostLogFile()); }
    /// The names of the messages the game sent, in order; analytics events
    /// carry their action, and with `withCategory` their category before it.
    [[nodiscard]] std::vector<std::string> sentMessages(bool withCategory = false) const {
        std::vector<std::string> names;
        std::istringstream lines(hostLog());
        for (std::string line; std::getline(lines, line);) {
            const Json::Value entry = parse(line);
            if (entry["dir"].asString() != "out") continue;
            const Json::Value envelope = parse(entry["envelope"].asString());
            std::string name = envelope["calling_method_name"].asString();
            if (name == "trackEvent") {
                const Json::Value& params = envelope["calling_method_params"];
                if (withCategory) name += ":" + params["category"].asString();
                name += ":" + params["action"].asString();
            }
            names.push_back(name);
        }
        return names;
    }

protected:
    [[nodiscard]] std::string hostLogFile() const { return m_dir.file("host.log"); }

    TempDirectory m_dir;

private:
    /// The runner wants its lines in frame order; snapshots may be asked for
    /// before the steering that comes earlier is known.
    [[nodiscard]] static std::string inFrameOrder(const std::string& text) {
        std::vector<std::pair<long, std::string>> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) lines.emplace_back(std::stol(line), line);
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string ordered;
        for (const auto& [frame, line] : lines) ordered += line + "\n";
        return ordered;
    }

    eng::ValueMap m_preferences;
    int m_seed;
    std::vector<std::string> m_options;
};

}  // namespace platformtest
