#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Value.h"

namespace eng {

class Node;

/// What the runner's state dump shows: the frame count, the running scene's
/// node tree and the game's own report.
///
/// The game registers one reporter that describes its state as a value map
/// (mode, score, ...). When the report has no "sounds" member, the dump adds
/// the effects played since the previous dump from the audio engine's recorder;
/// when it has no "music" member, the audio engine's music: {track, playing,
/// volume}.
class StateReport {
public:
    using GameReporter = std::function<Value()>;

    /// Replaces the reporter; an empty function removes it.
    static void setGameReporter(GameReporter reporter);
    [[nodiscard]] static bool hasGameReporter();

    /// The whole dump: {"frame", "game", "scene"}; "game" also holds "engine". Takes the recorded plays
    /// out of the audio engine, so each play appears in one dump only.
    [[nodiscard]] static Value capture(std::uint64_t frame);

    /// One node and its subtree: type, name, tag, visible, opacity, x, y, wx,
    /// wy, z, text (when the node has one) and children in drawing order.
    /// Sorts the children of the subtree into drawing order on the way.
    [[nodiscard]] static Value describeNode(Node& node);

    /// The class name of `node` without namespaces ("Sprite", "GameLayer").
    [[nodiscard]] static std::string typeNameOf(const Node& node);
    /// A demangled name reduced to its last component, template arguments
    /// kept: "eng::Sprite" -> "Sprite", "a::B<c::D>" -> "B<c::D>".
    [[nodiscard]] static std::string stripNamespaces(const std::string& qualifiedName);
};

}  // namespace eng
