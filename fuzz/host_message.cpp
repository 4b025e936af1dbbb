// A host callback and its parameters as the host delivers them through the
// message bridge, in the runner's `host` verb form: "NAME JSON" (the JSON may
// be missing). The game's handlers are registered the way the game registers
// them, and the notifications they post are read the way its observers do.
// The host's answers are also sealed into envelopes going back, as the game's
// requests from inside an answer would be.

#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/GameData.h"
#include "engine/bridge/MessageBridge.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/FileUtils.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RefPtr.h"
#include "fuzz/EdgeMutator.h"
#include "fuzz/FuzzSupport.h"
#include "host/NotificationNames.h"
#include "host/ZentrikFWHelper.h"
#include "support/TempDirectory.h"

namespace {

/// Reads a posted value through every accessor an observer may use.
void readValue(const eng::Value& value) {
    (void)value.asInt();
    (void)value.asFloat();
    (void)value.asBool();
    (void)value.asString();
    for (const auto& [name, member] : value.asValueMap()) {
        (void)name;
        readValue(member);
    }
    for (const eng::Value& element : value.asValueVector()) readValue(element);
}

class Game {
public:
    Game() : m_data("fuzz-host") {
        eng::FileUtils::getInstance()->setWritablePath(m_data.slashed());
        eng::FileUtils::getInstance()->setSearchPaths({m_data.slashed()});
        m_helper.initCallbacks();
        m_catalogue = GameData::create();
        m_catalogue->canShowAdsInit();
        const auto reader = [](eng::Node*, const eng::Value& parameters) { readValue(parameters); };
        m_helper.getFriendsScoreAndNames(1, reader, nullptr);
        m_helper.getBannerH(reader, nullptr);
        for (const char* name :
             {NotificationNames::kBannerLoad, NotificationNames::kUnityAdsReward,
              NotificationNames::kOrientationChanged, NotificationNames::kIncentVideoReady,
              NotificationNames::kIncentVideoNotReady, NotificationNames::kUnityAdsFetchCompleted,
              NotificationNames::kUnityAdsDidHide}) {
            eng::NotificationCenter::getInstance()->addObserver(&m_observer, name, [](eng::Ref* object) {
                if (const auto* boxed = dynamic_cast<const eng::BoxedValue*>(object))
                    readValue(boxed->value());
            });
        }
        eng::MessageBridge::getInstance().setHostSink([](const std::string& envelope) { (void)envelope; });
    }

private:
    testsupport::TempDirectory m_data;
    ZentrikFWHelper m_helper;
    eng::RefPtr<GameData> m_catalogue;
    int m_observer = 0;
};

}  // namespace

ARENA_FUZZ_MUTATE_AT_EDGES(true)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    const std::string text = fuzz::text(data, size);
    const std::size_t blank = text.find_first_of(" \t");
    const std::string name = text.substr(0, blank);
    const std::string parameters = blank == std::string::npos ? std::string() : text.substr(blank + 1);

    (void)eng::MessageBridge::getInstance().deliverFromHost(name, parameters);
    eng::Value converted;
    if (ZentrikFWHelper::parseHostParameters(parameters, converted))
        (void)ZentrikFWHelper::makeEnvelope(name, converted);
    eng::AutoreleasePool::instance().drain();
    return 0;
}
