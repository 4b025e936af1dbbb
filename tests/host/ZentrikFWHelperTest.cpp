/*
 * Tests the helper that exchanges JSON messages with the host. Outgoing calls end up as envelope
 * strings in a recording sink, while incoming ones are delivered by callback name through the
 * bridge and observed as notifications. Bridge and notification centre are process-wide
 * singletons, so the fixture resets them around each test. Tests of incoming events call
 * initCallbacks first, then observe, then deliver, and read the results straight afterwards, so
 * posting has to be synchronous.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bridge/MessageBridge.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "host/NotificationNames.h"
#include "host/ZentrikFWHelper.h"
#include "persistence/ServicesTestSupport.h"

namespace {

// Records both directions: `sent` holds raw envelopes in sending order, `posted` holds
// notification names with their unboxed values in posting order.
class ZentrikFWHelperTest : public ::testing::Test {
protected:
    // Resetting here as well as in TearDown keeps a test independent of what ran earlier in the
    // process. The sink captures `this`, so it must not be called once the fixture is gone.
    void SetUp() override {
        eng::MessageBridge::getInstance().reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::MessageBridge::getInstance().setHostSink(
            [this](const std::string& envelope) { sent.push_back(envelope); });
    }
    // Runs before the fixture's members are destroyed, so `helper` and the recording vectors still
    // exist while the singletons are reset and the pool is drained.
    void TearDown() override {
        eng::MessageBridge::getInstance().reset();
        eng::NotificationCenter::getInstance()->reset();
        eng::AutoreleasePool::instance().drain();
    }

    /// Observes `name` and records the object's value (none without object).
    void observe(const std::string& name) {
        // The cast gives null both for a missing object and for one that is not a BoxedValue;
        // either way a default Value is recorded, so the posting itself still counts.
        eng::NotificationCenter::getInstance()->addObserver(this, name, [this, name](eng::Ref* object) {
            auto* boxed = dynamic_cast<eng::BoxedValue*>(object);
            posted.emplace_back(name, boxed ? boxed->value() : eng::Value());
        });
    }

    // Constructed with the fixture, hence before SetUp runs its resets. Tests that need the host
    // callbacks register them afterwards with initCallbacks.
    ZentrikFWHelper helper;
    std::vector<std::string> sent;
    std::vector<std::pair<std::string, eng::Value>> posted;
};

TEST_F(ZentrikFWHelperTest, EnvelopesOfEveryOutgoingMessage) {
    const struct {
        std::function<void(ZentrikFWHelper&)> call;
        const char* envelope;
    } cases[] = {
        {[](ZentrikFWHelper& h) { h.didInit(); }, R"({"calling_method_name":"didInitReceiver"})"},
        {[](ZentrikFWHelper& h) { h.hideBanner(); }, R"({"calling_method_name":"hideBanner"})"},
        {[](ZentrikFWHelper& h) { h.displayBanner(true); },
         R"({"calling_method_name":"displayBanner","calling_method_params":{"bottom":true}})"},
        {[](ZentrikFWHelper& h) { h.backButtonPressed(); },
         R"({"calling_method_name":"backButtonReceiver"})"},
        {[](ZentrikFWHelper& h) { h.loadInterstitial(); }, R"({"calling_method_name":"loadInterstitial"})"},
        {[](ZentrikFWHelper& h) { h.displayInterstitial(); },
         R"({"calling_method_name":"displayInterstitial"})"},
        {[](ZentrikFWHelper& h) { h.showIncentVideo(); }, R"({"calling_method_name":"showIncentVideo"})"},
        {[](ZentrikFWHelper& h) { h.trackEvent("GAME CELLS", "Game Over"); },
         R"({"calling_method_name":"trackEvent","calling_method_params":{"action":"Game Over","category":"GAME CELLS"}})"},
        {[](ZentrikFWHelper& h) { h.enableImmersiveMode(false); },
         R"({"calling_method_name":"enableImmersiveMode","calling_method_params":{"immersiveMode":false}})"},
        {[](ZentrikFWHelper& h) { h.loginGameNetwork(); },
         R"({"calling_method_name":"loginGameNetworkReceiver"})"},
        {[](ZentrikFWHelper& h) { h.openLeaderboard(3); },
         R"({"calling_method_name":"openLeaderboardReceiver","calling_method_params":{"leaderboard":3}})"},
        {[](ZentrikFWHelper& h) { h.submitScore(1200, 2, 18446744073709551615ull); },
         R"({"calling_method_name":"submitScoreReceiver","calling_method_params":{"context":"18446744073709551615","leaderboard":2,"score":1200}})"},
        {[](ZentrikFWHelper& h) { h.submitScore(0, 0, 0); },
         R"({"calling_method_name":"submitScoreReceiver","calling_method_params":{"context":"0","leaderboard":0,"score":0}})"},
        {[](ZentrikFWHelper& h) { h.displayAlert("Hi", "caf\xc3\xa9 \xe2\x82\xac"); },
         R"({"calling_method_name":"displayAlertReceiver","calling_method_params":{"message":"caf\u00e9 \u20ac","title":"Hi"}})"},
        {[](ZentrikFWHelper& h) { h.openUrl("https://example.org/a?b=c"); },
         R"({"calling_method_name":"openUrlReceiver","calling_method_params":{"url":"https://example.org/a?b=c"}})"},
        {[](ZentrikFWHelper& h) { h.scheduleLocalNotifications(); },
         R"({"calling_method_name":"scheduleLocalNotifications"})"},
        {[](ZentrikFWHelper& h) { h.showAppButtons(); }, R"({"calling_method_name":"showAppButtons"})"},
        {[](ZentrikFWHelper& h) { h.hideAppButtons(); }, R"({"calling_method_name":"hideAppButtons"})"},
        {[](ZentrikFWHelper& h) { h.canShowAds(nullptr, nullptr); },
         R"({"calling_method_name":"canShowAds","calling_method_params":{"callback":"canShowAdsCallback"}})"},
        {[](ZentrikFWHelper& h) { h.getFriendsScoreAndNames(4, nullptr, nullptr); },
         R"({"calling_method_name":"getFriendsScoreAndNamesReceiver","calling_method_params":{"callback":"getFriendsScoreCallback","leaderboard":4}})"},
        {[](ZentrikFWHelper& h) { h.getBannerH(nullptr, nullptr); },
         R"({"calling_method_name":"getBannerH","calling_method_params":{"callback":"getBannerHCallback"}})"},
    };
    for (const auto& c : cases) {
        // Emptied per case so that the size check proves this one call sent exactly one message.
        sent.clear();
        c.call(helper);
        // A fatal check, because the next line indexes the first element; the envelope is printed
        // to tell which row failed.
        ASSERT_EQ(sent.size(), 1u) << c.envelope;
        EXPECT_EQ(sent[0], c.envelope);
    }
}

TEST_F(ZentrikFWHelperTest, KindsTheHostDoesNotTakeAreLeftOut) {
    // The float inside the nested map has to vanish while its integer neighbour stays, which shows
    // that the filter also works below the top level.
    eng::ValueMap nested{{"keep", eng::Value(1)}, {"f", eng::Value(1.5f)}};
    // Of these entries just "list" and "map" survive: the float, byte, null and integer-keyed map
    // are dropped together with their keys. In the list the float 2.5f goes and the double 2.5
    // stays, so three elements become [1,2.5] and later ones move up.
    eng::ValueMap params{
        {"float", eng::Value(0.5f)},
        {"byte", eng::Value(static_cast<unsigned char>(1))},
        {"none", eng::Value()},
        {"intmap", eng::Value(eng::ValueMapIntKey{{1, eng::Value(2)}})},
        {"list", eng::Value(eng::ValueVector{eng::Value(1), eng::Value(2.5f), eng::Value(2.5)})},
        {"map", eng::Value(nested)}};
    EXPECT_EQ(ZentrikFWHelper::makeEnvelope("m", eng::Value(params)),
              R"({"calling_method_name":"m","calling_method_params":{"list":[1,2.5],"map":{"keep":1}}})");
}

TEST_F(ZentrikFWHelperTest, AppButtonsPositionGoesThroughThePreferenceStore) {
    test_support::ServicesEnvironment env;
    // The coordinates are not part of the message: they are written to the preference store under
    // two keys, and the envelope merely announces the change. Both numbers are exact in binary
    // floating point.
    helper.setAppButtonsPosition({12.5f, -3.0f});
    EXPECT_FLOAT_EQ(eng::UserDefault::getInstance()->getFloatForKey("zk_appButtonsPositionX"), 12.5f);
    EXPECT_FLOAT_EQ(eng::UserDefault::getInstance()->getFloatForKey("zk_appButtonsPositionY"), -3.0f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"calling_method_name":"updateButtonsPositions"})");
}

TEST_F(ZentrikFWHelperTest, NoHostMeansTheMessageIsDropped) {
    // Replaces the recording sink from SetUp; hideBanner still has to return normally with nobody
    // listening.
    eng::MessageBridge::getInstance().setHostSink(nullptr);
    helper.hideBanner();
    EXPECT_TRUE(sent.empty());
}

TEST_F(ZentrikFWHelperTest, CallbacksPostTheirNotifications) {
    helper.initCallbacks();
    // Observers have to be in place before the deliveries below, or the postings would go
    // unrecorded.
    for (const char* name : {NotificationNames::kBannerLoad, NotificationNames::kUnityAdsFetchCompleted,
                             NotificationNames::kUnityAdsFetchFailed, NotificationNames::kUnityAdsDidHide,
                             NotificationNames::kUnityAdsReward, NotificationNames::kOrientationChanged}) {
        observe(name);
    }
    auto& bridge = eng::MessageBridge::getInstance();
    // The result tells whether the name was handled, which here also confirms that initCallbacks
    // registered it.
    EXPECT_TRUE(bridge.deliverFromHost("bannerLoadCallback", R"({"h": 50})"));
    // The bodies vary on purpose: an empty map still posts with a default number, and the fetch
    // callbacks post even for empty text or an array, since they need nothing from their
    // parameters.
    bridge.deliverFromHost("bannerLoadCallback", R"({})");
    bridge.deliverFromHost("unityAdsFetchCompletedCallback", "");
    bridge.deliverFromHost("unityAdsFetchFailedCallback", "[1]");
    bridge.deliverFromHost("unityAdsDidHideCallback", "{}");
    bridge.deliverFromHost("unityAdsRewardCallback", R"({"reward": 2.5})");
    bridge.deliverFromHost("orientationChanged", R"({"orientation": 3})");

    // Seven deliveries must give seven postings in the same order; the check is fatal because
    // fixed indexes follow.
    ASSERT_EQ(posted.size(), 7u);
    EXPECT_EQ(posted[0].first, NotificationNames::kBannerLoad);
    // The JSON integer 50 is expected as a float value, the same kind as the fractional reward
    // below.
    EXPECT_EQ(posted[0].second, eng::Value(50.0f));
    EXPECT_EQ(posted[1].second, eng::Value(0.0f)) << "a missing \"h\" reads as 0";
    EXPECT_EQ(posted[2].first, NotificationNames::kUnityAdsFetchCompleted);
    EXPECT_EQ(posted[3].first, NotificationNames::kUnityAdsFetchFailed);
    EXPECT_EQ(posted[4].first, NotificationNames::kUnityAdsDidHide);
    EXPECT_EQ(posted[5].first, NotificationNames::kUnityAdsReward);
    EXPECT_EQ(posted[5].second, eng::Value(2.5f));
    EXPECT_EQ(posted[6].first, NotificationNames::kOrientationChanged);
    // Unlike banner height and reward, which arrive as bare numbers, orientation is posted as the
    // whole parameter map.
    EXPECT_EQ(posted[6].second.asValueMap().at("orientation"), eng::Value(3));
}

TEST_F(ZentrikFWHelperTest, CallbacksThatNeedAMapIgnoreOtherParameters) {
    helper.initCallbacks();
    for (const char* name : {NotificationNames::kBannerLoad, NotificationNames::kUnityAdsReward,
                             NotificationNames::kOrientationChanged})
        observe(name);
    auto& bridge = eng::MessageBridge::getInstance();
    for (const char* callback : {"bannerLoadCallback", "unityAdsRewardCallback", "orientationChanged"}) {
        // A string, an array, a number, empty text and malformed JSON: 3 callbacks times 5 bodies
        // make 15 deliveries, and none may post. The empty map is not among them, because it
        // counts as a map and posts 0 for the banner.
        for (const char* params : {R"("portrait")", "[1,2]", "7", "", "not json {"}) {
            bridge.deliverFromHost(callback, params);
        }
    }
    EXPECT_TRUE(posted.empty());
}

TEST_F(ZentrikFWHelperTest, RepeatedRequestsKeepOneRegistrationAndTheAnswerRunsOnce) {
    int answers = 0;
    eng::Value lastAnswer;
    // Captures the locals by reference, so it may run only while this test's scope is alive. The
    // expected null sender matches the nullptr passed to canShowAds.
    auto handler = [&](eng::Node* sender, const eng::Value& params) {
        EXPECT_EQ(sender, nullptr);
        ++answers;
        lastAnswer = params;
    };
    // Measured as a difference, so the test does not depend on how many callbacks are registered
    // already.
    const std::size_t before = eng::MessageBridge::getInstance().callbackCount();
    // Every request still reaches the host, giving 50 messages, but a repeated registration under
    // the same callback name replaces the former one, so the count grows by 1 and not by 50.
    for (int i = 0; i < 50; ++i) helper.canShowAds(handler, nullptr);
    EXPECT_EQ(eng::MessageBridge::getInstance().callbackCount(), before + 1);
    EXPECT_EQ(sent.size(), 50u);

    // A single answer must run the handler once, not once per request made.
    eng::MessageBridge::getInstance().deliverFromHost("canShowAdsCallback", R"({"canShowAds": true})");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(lastAnswer.asValueMap().at("canShowAds"), eng::Value(true));
}

TEST_F(ZentrikFWHelperTest, HostParametersConvertToEngineValues) {
    eng::Value value;
    // Fatal, because the lookups below need a map holding these keys. Whole numbers become
    // integers, fractions become doubles, and a JSON null keeps its place in the list as a null
    // value.
    ASSERT_TRUE(
        ZentrikFWHelper::parseHostParameters(R"({"a":[1,2.5,"s",true,null],"o":{"k":false}})", value));
    const eng::ValueMap& map = value.asValueMap();
    const eng::ValueVector& list = map.at("a").asValueVector();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], eng::Value(1));
    EXPECT_EQ(list[1], eng::Value(2.5));
    EXPECT_EQ(list[2], eng::Value("s"));
    EXPECT_EQ(list[3], eng::Value(true));
    EXPECT_TRUE(list[4].isNull());
    EXPECT_EQ(map.at("o").asValueMap().at("k"), eng::Value(false));

    // Empty text counts as success and yields null, overwriting the map parsed above, whereas
    // malformed text is reported by the return value. The parsed contents are therefore checked
    // before `value` is reused.
    EXPECT_TRUE(ZentrikFWHelper::parseHostParameters("", value));
    EXPECT_TRUE(value.isNull());
    EXPECT_FALSE(ZentrikFWHelper::parseHostParameters("{oops", value));
}

TEST_F(ZentrikFWHelperTest, ParametersNestedPastTheLimitAreDroppedNotThrown) {
    helper.initCallbacks();
    observe(NotificationNames::kBannerLoad);
    // The message is well formed and its "h" alone would cause a posting, so an empty `posted`
    // shows that excessive depth discards the whole message and not just the deep member.
    const std::string deep = std::string(1001, '[') + std::string(1001, ']');
    eng::MessageBridge::getInstance().deliverFromHost("bannerLoadCallback", "{\"h\":50,\"x\":" + deep + "}");
    EXPECT_TRUE(posted.empty());
    eng::Value value;
    // Must come back as false; an exception escaping from the parser would fail the test.
    EXPECT_FALSE(ZentrikFWHelper::parseHostParameters(std::string(2048, '{'), value));
}

TEST_F(ZentrikFWHelperTest, ParametersTooDeepForTheHostToReadAreLeftOut) {
    eng::Value deep(1);
    // Each pass wraps the previous value in a one-element list, so the integer ends up 300 lists
    // deep. The expected envelope then has no parameter member at all, though the method name is
    // still sent.
    for (int i = 0; i < 300; ++i) deep = eng::Value(eng::ValueVector{deep});
    EXPECT_EQ(ZentrikFWHelper::makeEnvelope("m", eng::Value(eng::ValueMap{{"deep", deep}})),
              R"({"calling_method_name":"m"})");
}

TEST_F(ZentrikFWHelperTest, CurrentIsTheLiveHelper) {
    EXPECT_EQ(ZentrikFWHelper::current(), &helper);
    {
        // The most recently constructed helper takes over as the current one for as long as this
        // scope lasts.
        ZentrikFWHelper newer;
        EXPECT_EQ(ZentrikFWHelper::current(), &newer);
    }
    // The fixture's helper is still alive, so destroying the newer one must not leave the current
    // pointer null.
    EXPECT_NE(ZentrikFWHelper::current(), nullptr);
}

}  // namespace
