/*
 * Exercises both directions of the message bridge: envelopes going out through the host sink, and
 * host messages coming in to callbacks found by name. A last test covers how long a registered
 * HostServices object lives. The bridge is a singleton that the fixture resets around its tests,
 * while handlers record what they saw in the fixture's call list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bridge/HostServices.h"
#include "engine/bridge/MessageBridge.h"

namespace {

class MessageBridgeTest : public ::testing::Test {
protected:
    // Handlers registered by the tests capture the fixture through this, so the reset in TearDown
    // must drop them before the fixture is destroyed.
    void SetUp() override { bridge.reset(); }
    void TearDown() override { bridge.reset(); }

    eng::MessageBridge& bridge = eng::MessageBridge::getInstance();
    std::vector<std::string> calls;
};

// Without a sink an envelope is refused, not queued: "lost" doesn't turn up once a sink is set.
TEST_F(MessageBridgeTest, EnvelopesReachTheSinkOrAreDropped) {
    EXPECT_FALSE(bridge.hasHostSink());
    EXPECT_FALSE(bridge.sendToHost("lost"));
    bridge.setHostSink([this](const std::string& envelope) { calls.push_back(envelope); });
    EXPECT_TRUE(bridge.sendToHost("one"));
    EXPECT_TRUE(bridge.sendToHost("two"));
    EXPECT_EQ(calls, (std::vector<std::string>{"one", "two"}));
}

TEST_F(MessageBridgeTest, FirstEntryWithTheNameWinsWhateverItsGroup) {
    // groupB is registered first and sorts after groupA, so its win shows that registration order
    // decides, not the group's name. One handler runs per delivery, and the next entry takes over
    // once groupB is gone.
    bridge.registerCallback("groupB", "answer", [this](const std::string& p) { calls.push_back("B:" + p); });
    bridge.registerCallback("groupA", "answer", [this](const std::string& p) { calls.push_back("A:" + p); });
    EXPECT_TRUE(bridge.deliverFromHost("answer", "{}"));
    EXPECT_FALSE(bridge.deliverFromHost("unknown", "{}"));
    EXPECT_EQ(calls, (std::vector<std::string>{"B:{}"}));

    bridge.unregisterGroup("groupB");
    bridge.deliverFromHost("answer", "[1]");
    EXPECT_EQ(calls.back(), "A:[1]");
}

TEST_F(MessageBridgeTest, SameGroupAndNameReplacesInPlace) {
    bridge.registerCallback("g", "first", [this](const std::string&) { calls.push_back("old first"); });
    bridge.registerCallback("other", "shared",
                            [this](const std::string&) { calls.push_back("other shared"); });
    // An entry is identified by group and name together. 101 registrations of "g"/"first" leave
    // one entry holding the last handler, so the count is 2 with "other"/"shared", and delivery
    // records just "99".
    for (int i = 0; i < 100; ++i) {
        bridge.registerCallback("g", "first",
                                [this, i](const std::string&) { calls.push_back(std::to_string(i)); });
    }
    EXPECT_EQ(bridge.callbackCount(), 2u);
    bridge.deliverFromHost("first", "");
    EXPECT_EQ(calls, (std::vector<std::string>{"99"}));

    bridge.unregisterCallback("g", "first");
    EXPECT_FALSE(bridge.hasCallback("first"));
    EXPECT_TRUE(bridge.hasCallback("shared"));
}

// The calls nest: delivering "request" registers "reply" and sends "ask", and the sink delivers
// "reply" before that send returns. The bridge must therefore allow its entries to change, and a
// second delivery to start, while a handler is still running.
TEST_F(MessageBridgeTest, HandlerMayRegisterAndSendWhileRunning) {
    bridge.setHostSink([this](const std::string& envelope) {
        calls.push_back("sent " + envelope);
        // A host that answers at once, from inside the send.
        bridge.deliverFromHost("reply", "{}");
    });
    bridge.registerCallback("g", "request", [this](const std::string&) {
        bridge.registerCallback("g", "reply", [this](const std::string&) { calls.push_back("reply"); });
        bridge.sendToHost("ask");
    });
    bridge.deliverFromHost("request", "{}");
    EXPECT_EQ(calls, (std::vector<std::string>{"sent ask", "reply"}));
}

// Answers with constants; "/c/" is the one the test reads back to show that a held object still
// works.
class NullServices : public eng::HostServices {
public:
    bool safeWriteToFile(const std::string&, const std::string&) override { return true; }
    std::string getCachePath() override { return "/c/"; }
    std::string getWritablePathNotBackedUp() override { return "/n/"; }
    std::string getAdvertisingId() override { return {}; }
    std::string getPersistentId() override { return {}; }
    std::string getTimeZone() override { return {}; }
    std::string getCountryCode() override { return {}; }
    std::string getDeviceModel() override { return {}; }
    std::string getAppVersion() override { return {}; }
};

TEST(HostServices, RegistrationOutlivesUnregisteringForItsHolders) {
    EXPECT_EQ(eng::HostServices::current(), nullptr);
    auto services = std::make_shared<NullServices>();
    std::weak_ptr<NullServices> watch = services;
    // Moving the pointer in leaves the test without a share of its own, so the weak pointer tells
    // whether the registration or a holder keeps the object alive.
    eng::HostServices::setCurrent(std::move(services));
    std::shared_ptr<eng::HostServices> held = eng::HostServices::current();
    // Clearing the registration drops one share; the object lives on through held and goes when
    // that is reset.
    eng::HostServices::setCurrent(nullptr);
    EXPECT_EQ(eng::HostServices::current(), nullptr);
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(held->getCachePath(), "/c/");
    held.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
