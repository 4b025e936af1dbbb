/*
 * Turns calls on the helper into named JSON messages for the host, and host messages back into
 * handler calls or game notifications. Outgoing calls meet in send(), which wraps name and
 * parameters in an envelope and passes it to the message bridge. Incoming text is parsed by the
 * wrapper that registerHostCallback() puts around each handler. Requests that expect an answer
 * register their handler first and then name it in the message. The state shared here is one
 * atomic pointer to the current helper; the registered handlers live in the bridge.
 */
#include "host/ZentrikFWHelper.h"

#include <json/json.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <utility>

#include "engine/bridge/MessageBridge.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/JsonText.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "host/NotificationNames.h"
#include "persistence/ValueMapJsonHelper.h"

namespace {

constexpr const char* kMethodName = "calling_method_name";
constexpr const char* kMethodParams = "calling_method_params";

/// Engine to JSON for what crosses to the host. Kinds the host does not take
/// (float, byte, int-keyed map, none) are left out of their container, which
/// `keep` reports.
Json::Value toHostJson(const eng::Value& value, bool& keep) {
    using Type = eng::Value::Type;
    // Containers are kept even when all their contents are dropped: a map {"a": {"b": float}} goes
    // out as {"a": {}}.
    keep = true;
    switch (value.getType()) {
        case Type::Map: {
            Json::Value object(Json::objectValue);
            for (const auto& [name, member] : value.asValueMap()) {
                bool keepMember = false;
                Json::Value converted = toHostJson(member, keepMember);
                if (keepMember) object[name] = std::move(converted);
            }
            return object;
        }
        case Type::Vector: {
            Json::Value array(Json::arrayValue);
            for (const eng::Value& element : value.asValueVector()) {
                bool keepElement = false;
                Json::Value converted = toHostJson(element, keepElement);
                // A dropped element leaves no gap, so later ones move up: [1, float, "x"] becomes
                // [1, "x"]. Lists whose positions matter must hold only kinds the host takes.
                if (keepElement) array.append(std::move(converted));
            }
            return array;
        }
        case Type::Boolean:
            return Json::Value(value.asBool());
        case Type::Integer:
            return Json::Value(value.asInt());
        case Type::Double:
            return Json::Value(value.asDouble());
        case Type::String:
            return Json::Value(value.asString());
        case Type::None:
        case Type::Byte:
        case Type::Float:
        case Type::IntKeyMap:
            break;
    }
    // The null returned here is a placeholder; callers go by `keep` and never store it, so a
    // dropped value is absent rather than null.
    keep = false;
    return Json::Value();
}

// `map` must hold a map; postIfMap() tests this before calling. An absent member reads as 0.
float floatMember(const eng::Value& map, const char* name) {
    const eng::ValueMap& members = map.asValueMap();
    auto it = members.find(name);
    return it == members.end() ? 0.0f : it->second.asFloat();
}

// Parameters that are not a map, such as the empty value made from a blank text, post nothing. A
// map without the member still posts, with 0, so observers cannot tell a missing number from a
// real zero.
void postIfMap(const eng::Value& parameters, const char* notification, const char* member) {
    if (parameters.getType() != eng::Value::Type::Map) return;
    eng::NotificationCenter::getInstance()->postNotification(
        notification, eng::BoxedValue::create(eng::Value(floatMember(parameters, member))));
}

void post(const char* notification) {
    eng::NotificationCenter::getInstance()->postNotification(notification);
}

eng::Value parameters(std::initializer_list<std::pair<const std::string, eng::Value>> members) {
    return eng::Value(eng::ValueMap(members));
}

// Atomic, so another thread reads a whole pointer, but not an owning one: it does not keep the
// helper alive.
std::atomic<ZentrikFWHelper*> g_current{nullptr};

}  // namespace

ZentrikFWHelper::ZentrikFWHelper() { g_current.store(this); }

ZentrikFWHelper::~ZentrikFWHelper() {
    ZentrikFWHelper* self = this;
    // Clears the slot only if it still names this object: with A built and then B, destroying A
    // leaves B current. The exchange writes the value it found into its first argument on a
    // mismatch, hence the local copy of `this`.
    g_current.compare_exchange_strong(self, nullptr);
}

ZentrikFWHelper* ZentrikFWHelper::current() {
    if (ZentrikFWHelper* helper = g_current.load()) return helper;
    // Never destroyed; it only stands in while no application object exists.
    static ZentrikFWHelper* const standIn = new ZentrikFWHelper();
    ZentrikFWHelper* helper = g_current.load();
    return helper ? helper : standIn;
}

// For example, displayBanner(true) gives
// {"calling_method_name":"displayBanner","calling_method_params":{"bottom":true}}, while
// hideBanner() gives the name member alone.
std::string ZentrikFWHelper::makeEnvelope(const std::string& name, const eng::Value& params) {
    Json::Value envelope(Json::objectValue);
    envelope[kMethodName] = name;
    if (params.getType() == eng::Value::Type::Map && !params.asValueMap().empty()) {
        bool keep = false;
        // `keep` needs no test: the condition above admits only maps, and a map is always kept.
        envelope[kMethodParams] = toHostJson(params, keep);
    }
    // Parameters too deep for the host to read back go as none at all.
    std::optional<std::string> text = eng::JsonText::write(envelope);
    if (!text) {
        envelope.removeMember(kMethodParams);
        text = eng::JsonText::write(envelope);
    }
    // Empty only if the envelope cannot be written even without its parameters.
    return text.value_or(std::string());
}

void ZentrikFWHelper::registerHostCallback(const std::string& group, const std::string& name,
                                           HostCallback handler, eng::Node* /*target*/) {
    // The bridge's entry owns the handler and a copy of the name, so it depends on neither the
    // caller's arguments nor any helper object. Whatever the handler itself captured must still be
    // valid when the host answers.
    eng::MessageBridge::getInstance().registerCallback(
        group, name, [name, handler = std::move(handler)](const std::string& text) {
            eng::Value converted;
            // Text that does not parse never reaches the handler, so a caller waiting for an
            // answer hears nothing. A blank text does reach it, with an empty value, so handlers
            // must check the kind before reading members.
            if (!parseHostParameters(text, converted)) {
                std::cerr << "host callback \"" << name << "\": parameters are not JSON, dropped\n";
                return;
            }
            // Calling an empty std::function would throw, so a request made without a handler
            // simply ignores its answer.
            if (handler) handler(nullptr, converted);
        });
}

bool ZentrikFWHelper::parseHostParameters(const std::string& text, eng::Value& converted) {
    // Reset first, so a failed parse leaves an empty value rather than the caller's old one.
    converted = eng::Value();
    // Whitespace alone counts as no parameters and succeeds, where the JSON parser would have no
    // value to read.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;
    const std::optional<Json::Value> json = eng::JsonText::parse(text);
    if (!json) return false;
    converted = ValueMapJsonHelper::getEngineValueFromJsonValue(*json);
    return true;
}

void ZentrikFWHelper::send(const std::string& name, const eng::Value& params) {
    // No host listening: the message is dropped, the game never waits.
    eng::MessageBridge::getInstance().sendToHost(makeEnvelope(name, params));
}

// These handlers capture nothing and only post notifications, so they stay valid after this helper
// is gone. Running this again replaces the same six entries.
void ZentrikFWHelper::initCallbacks() {
    registerHostCallback(
        kCallbackGroup, "bannerLoadCallback",
        [](eng::Node*, const eng::Value& params) { postIfMap(params, NotificationNames::kBannerLoad, "h"); },
        this);
    registerHostCallback(
        kCallbackGroup, "unityAdsFetchCompletedCallback",
        [](eng::Node*, const eng::Value&) { post(NotificationNames::kUnityAdsFetchCompleted); }, this);
    registerHostCallback(
        kCallbackGroup, "unityAdsFetchFailedCallback",
        [](eng::Node*, const eng::Value&) { post(NotificationNames::kUnityAdsFetchFailed); }, this);
    registerHostCallback(
        kCallbackGroup, "unityAdsDidHideCallback",
        [](eng::Node*, const eng::Value&) { post(NotificationNames::kUnityAdsDidHide); }, this);
    registerHostCallback(
        kCallbackGroup, "unityAdsRewardCallback",
        [](eng::Node*, const eng::Value& params) {
            postIfMap(params, NotificationNames::kUnityAdsReward, "reward");
        },
        this);
    registerHostCallback(
        kCallbackGroup, "orientationChanged",
        [](eng::Node*, const eng::Value& params) {
            // The whole map is boxed, unlike the banner and reward events, which pass on a single
            // float; observers pick out the members themselves.
            if (params.getType() != eng::Value::Type::Map) return;
            eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kOrientationChanged,
                                                                     eng::BoxedValue::create(params));
        },
        this);
}

void ZentrikFWHelper::didInit() { send("didInitReceiver"); }
void ZentrikFWHelper::hideBanner() { send("hideBanner"); }
void ZentrikFWHelper::displayBanner(bool bottom) { send("displayBanner", parameters({{"bottom", bottom}})); }
void ZentrikFWHelper::backButtonPressed() { send("backButtonReceiver"); }
void ZentrikFWHelper::loadInterstitial() { send("loadInterstitial"); }
void ZentrikFWHelper::displayInterstitial() { send("displayInterstitial"); }
void ZentrikFWHelper::showIncentVideo() { send("showIncentVideo"); }

void ZentrikFWHelper::canShowAds(HostCallback handler, eng::Node* target) {
    // Registered before sending, so that an answer arriving during the send finds its handler. The
    // name here must match the "callback" text in the message.
    registerHostCallback(kCallbackGroup, "canShowAdsCallback", std::move(handler), target);
    send("canShowAds", parameters({{"callback", "canShowAdsCallback"}}));
}

void ZentrikFWHelper::trackEvent(const std::string& category, const std::string& action) {
    send("trackEvent", parameters({{"category", category}, {"action", action}}));
}

void ZentrikFWHelper::enableImmersiveMode(bool on) {
    send("enableImmersiveMode", parameters({{"immersiveMode", on}}));
}

void ZentrikFWHelper::loginGameNetwork() { send("loginGameNetworkReceiver"); }

void ZentrikFWHelper::openLeaderboard(int leaderboard) {
    send("openLeaderboardReceiver", parameters({{"leaderboard", leaderboard}}));
}

void ZentrikFWHelper::submitScore(int score, int leaderboard, unsigned long long context) {
    // The context goes as decimal text: a JSON number would not carry all 64 bits.
    char digits[24];
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so with the terminator it
    // takes 21 of the 24 bytes.
    std::snprintf(digits, sizeof digits, "%llu", context);
    send("submitScoreReceiver",
         parameters({{"leaderboard", leaderboard}, {"score", score}, {"context", std::string(digits)}}));
}

void ZentrikFWHelper::getFriendsScoreAndNames(int leaderboard, HostCallback handler, eng::Node* target) {
    // The entry is shared by all leaderboards: if a second request goes out before the first is
    // answered, both answers reach the second handler.
    registerHostCallback(kCallbackGroup, "getFriendsScoreCallback", std::move(handler), target);
    send("getFriendsScoreAndNamesReceiver",
         parameters({{"leaderboard", leaderboard}, {"callback", "getFriendsScoreCallback"}}));
}

void ZentrikFWHelper::getBannerH(HostCallback handler, eng::Node* target) {
    registerHostCallback(kCallbackGroup, "getBannerHCallback", std::move(handler), target);
    send("getBannerH", parameters({{"callback", "getBannerHCallback"}}));
}

void ZentrikFWHelper::displayAlert(const std::string& title, const std::string& message) {
    send("displayAlertReceiver", parameters({{"title", title}, {"message", message}}));
}

void ZentrikFWHelper::openUrl(const std::string& url) { send("openUrlReceiver", parameters({{"url", url}})); }
void ZentrikFWHelper::scheduleLocalNotifications() { send("scheduleLocalNotifications"); }
void ZentrikFWHelper::showAppButtons() { send("showAppButtons"); }
void ZentrikFWHelper::hideAppButtons() { send("hideAppButtons"); }

void ZentrikFWHelper::setAppButtonsPosition(eng::Point2 position) {
    // Both coordinates are stored before the message, which carries no position and only tells the
    // host to look. As floats they could not travel in the parameters, since toHostJson() leaves
    // that kind out.
    eng::UserDefault::getInstance()->setFloatForKey("zk_appButtonsPositionX", position.x);
    eng::UserDefault::getInstance()->setFloatForKey("zk_appButtonsPositionY", position.y);
    send("updateButtonsPositions");
}
