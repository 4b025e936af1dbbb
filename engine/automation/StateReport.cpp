/*
 * Builds a snapshot of the running game as a Value tree: the frame, the game's own report with
 * engine figures added, and the node tree of the running scene. capture asks the reporter held in
 * reporterSlot first, fills in the standard entries it left out, then has describeNode walk the
 * scene recursively. Capturing is not free of side effects: it can empty the audio engine's list
 * of plays, and it sorts the children of the nodes it visits.
 */
#include "engine/automation/StateReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/actions/ActionManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {

// A local static is built on first use, so a reporter can be set even during another file's static
// initialisation.
StateReport::GameReporter& reporterSlot() {
    static StateReport::GameReporter reporter;
    return reporter;
}

// __cxa_demangle returns memory from malloc, so it is released with free rather than delete. If it
// fails, the mangled name is used as it is.
std::string demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

Value soundsValue() {
    ValueVector sounds;
    // Taking the plays empties the engine's list, so the next capture shows only newer ones.
    for (const RecordedPlay& play : AudioEngine::getInstance()->takeRecordedPlays()) {
        ValueMap entry;
        entry["name"] = play.name;
        entry["volume"] = play.volume;
        entry["frame"] = static_cast<double>(play.frame);
        sounds.emplace_back(std::move(entry));
    }
    return Value(std::move(sounds));
}

Value musicValue() {
    // getMusicState returns by value; binding the result to a const reference keeps it alive until
    // the function ends.
    const MusicState& music = AudioEngine::getInstance()->getMusicState();
    ValueMap entry;
    entry["track"] = music.track;
    entry["playing"] = music.playing;
    entry["volume"] = music.volume;
    return Value(std::move(entry));
}

/// What the engine holds on behalf of the scenes: whatever a scene that has
/// gone leaves here is a leak, so these must come back to the same figures.
Value engineValue() {
    Director* director = Director::getInstance();
    ValueMap engine;
    engine["observers"] = static_cast<double>(NotificationCenter::getInstance()->observerCount());
    engine["updates"] = static_cast<double>(director->getScheduler().getUpdateCount());
    engine["timers"] = static_cast<double>(director->getScheduler().getTimerCount());
    engine["action_targets"] = static_cast<double>(director->getActionManager().getTargetCount());
    engine["listeners"] = static_cast<double>(director->getEventDispatcher().getListenerCount());
    return Value(std::move(engine));
}

}  // namespace

void StateReport::setGameReporter(GameReporter reporter) { reporterSlot() = std::move(reporter); }

bool StateReport::hasGameReporter() { return static_cast<bool>(reporterSlot()); }

Value StateReport::capture(std::uint64_t frame) {
    ValueMap dump;
    // Frame counts go out as doubles: exact far beyond any run, and no int overflow.
    dump["frame"] = static_cast<double>(frame);

    Value game = reporterSlot() ? reporterSlot()() : Value(ValueMap{});
    // A reporter may return something other than a map; an empty map takes its place, so that the
    // entries below have somewhere to go.
    if (game.getType() != Value::Type::Map) game = Value(ValueMap{});
    ValueMap& gameMap = game.asValueMap();
    // Entries the reporter supplied win. If it gives its own "sounds", the engine's plays are not
    // taken and wait for a later capture.
    if (!gameMap.contains("sounds")) gameMap["sounds"] = soundsValue();
    if (!gameMap.contains("music")) gameMap["music"] = musicValue();
    if (!gameMap.contains("engine")) gameMap["engine"] = engineValue();
    // gameMap refers into game, so this move has to come after its last use.
    dump["game"] = std::move(game);

    Scene* scene = Director::getInstance()->getRunningScene();
    dump["scene"] = scene ? describeNode(*scene) : Value();
    return Value(std::move(dump));
}

Value StateReport::describeNode(Node& node) {
    ValueMap out;
    out["type"] = typeNameOf(node);
    out["name"] = node.getName();
    out["tag"] = node.getTag();
    out["visible"] = node.isVisible();
    out["opacity"] = static_cast<int>(node.getOpacity());
    Point2 position = node.getPosition();
    out["x"] = position.x;
    out["y"] = position.y;
    // A node's position is in its parent's space, so the parent does the conversion; without a
    // parent the position is taken as the world position.
    Point2 world = node.getParent() ? node.getParent()->convertToWorldSpace(position) : position;
    out["wx"] = world.x;
    out["wy"] = world.y;
    out["z"] = node.getLocalZOrder();
    if (auto text = node.stateText()) out["text"] = *text;

    node.sortAllChildren();
    ValueVector children;
    children.reserve(node.getChildrenCount());
    for (Node* child : node.getChildren()) children.push_back(describeNode(*child));
    out["children"] = std::move(children);
    return Value(std::move(out));
}

std::string StateReport::typeNameOf(const Node& node) {
    return stripNamespaces(demangle(typeid(node).name()));
}

// Keeps what follows the last separator that counts: "eng::ui::Label" moves start to 5, then 9,
// and gives "Label", while "eng::Box<eng::Item>" gives "Box<eng::Item>". A name without separators
// comes back whole.
std::string StateReport::stripNamespaces(const std::string& qualifiedName) {
    // Only separators outside template arguments count.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < qualifiedName.size(); ++i) {
        char c = qualifiedName[i];
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            --depth;
        } else if (depth == 0 && c == ':' && i + 1 < qualifiedName.size() && qualifiedName[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return qualifiedName.substr(start);
}

}  // namespace eng
