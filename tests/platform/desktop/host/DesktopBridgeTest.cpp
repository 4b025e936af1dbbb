/*
 * Follows messages between the game's MessageBridge singleton and the desktop host in both
 * directions. Once attached, DesktopBridge passes outgoing envelopes to its handler, while
 * deliver() wraps a method name and parameters into an envelope and hands the parameters to the
 * registered callback. Both paths add a line to the host log, stamped with the frame number that
 * the supplied function returns at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bridge/MessageBridge.h"
#include "platform/desktop/host/DesktopBridge.h"
#include "platform/desktop/host/HostLog.h"
#include "platform/desktop/support/PlatformTestSupport.h"

namespace {

using desktop::DesktopBridge;
using desktop::HostLog;

// MessageBridge is shared by the whole process, so it is reset before and after each test to keep
// callbacks and the host sink from leaking into the next one.
class DesktopBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { eng::MessageBridge::getInstance().reset(); }
    void TearDown() override { eng::MessageBridge::getInstance().reset(); }
};

TEST_F(DesktopBridgeTest, LogsBothDirectionsWithTheirFrames) {
    platformtest::TempDirectory dir;
    const std::string logPath = dir.file("host.log");
    // Appending: an earlier run's lines stay.
    dir.write("host.log", "earlier\n");
    std::uint64_t frame = 0;
    std::vector<std::string> seen;
    {
        // Declared before the bridge, which keeps a pointer to it, and so destroyed after it. The
        // block ends both before the log is read back.
        HostLog log;
        ASSERT_TRUE(log.open(logPath));
        // Captures the variable by reference, so setting frame to 12 below shows up in the later
        // entries without touching the bridge.
        DesktopBridge bridge(&log, [&frame] { return frame; });
        bridge.attach();
        bridge.setEnvelopeHandler([&seen](const std::string& envelope) { seen.push_back(envelope); });
        eng::MessageBridge::getInstance().registerCallback(
            "ZKHelperSelectors", "unityAdsRewardCallback",
            [&seen](const std::string& params) { seen.push_back("handled " + params); });

        EXPECT_TRUE(eng::MessageBridge::getInstance().sendToHost(R"({"calling_method_name":"hideBanner"})"));
        frame = 12;
        EXPECT_TRUE(bridge.deliver("unityAdsRewardCallback", R"({"reward":2})"));
        // False because no callback has this name, yet the attempt is logged, as the last expected
        // line shows.
        EXPECT_FALSE(bridge.deliver("nobodyListens", ""));
        bridge.detach();
        EXPECT_FALSE(eng::MessageBridge::getInstance().hasHostSink());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"calling_method_name":"hideBanner"})",
                                              R"(handled {"reward":2})"}));
    // The envelope is stored as a JSON string, hence the escaped quotes, while the parameters
    // inside it stay a JSON object.
    EXPECT_EQ(
        platformtest::readFile(logPath),
        "earlier\n"
        R"({"dir":"out","envelope":"{\"calling_method_name\":\"hideBanner\"}","frame":0})"
        "\n"
        R"({"dir":"in","envelope":"{\"calling_method_name\":\"unityAdsRewardCallback\",\"calling_method_params\":{\"reward\":2}}","frame":12})"
        "\n"
        R"({"dir":"in","envelope":"{\"calling_method_name\":\"nobodyListens\"}","frame":12})"
        "\n");
}

TEST_F(DesktopBridgeTest, EnvelopeOmitsAbsentParameters) {
    EXPECT_EQ(DesktopBridge::makeEnvelope("orientationChanged", R"({"orientation":3})"),
              R"({"calling_method_name":"orientationChanged","calling_method_params":{"orientation":3}})");
    // Quotes in a method name are escaped, and empty parameters drop the key instead of leaving it
    // with an empty value.
    EXPECT_EQ(DesktopBridge::makeEnvelope("say \"hi\"", ""), R"({"calling_method_name":"say \"hi\""})");
}

}  // namespace
