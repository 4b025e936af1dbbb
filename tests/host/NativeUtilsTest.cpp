/*
 * Checks that the NativeUtils singleton answers from whichever HostServices is registered at the
 * moment, and gives fixed fallbacks when there is none. Each test builds its own
 * ServicesEnvironment first, which supplies the writable directory and the host whose answers are
 * compared.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/bridge/HostServices.h"
#include "engine/core/FileUtils.h"
#include "host/NativeUtils.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

TEST(NativeUtils, WithoutAHostEveryCallGivesItsFallback) {
    ServicesEnvironment env;
    // Must follow the construction of the environment, because an environment leaves a host
    // registered, as the next test relies on.
    eng::HostServices::setCurrent(nullptr);
    NativeUtils* utils = NativeUtils::getInstance();
    EXPECT_EQ(utils->getCachePath(), env.writable());
    EXPECT_EQ(utils->getWritablePathNotBackedUp(), env.writable());
    for (const std::string& text :
         {utils->getCountryCode(), utils->getAdvertisingId(), utils->getPersistentId(), utils->getTimeZone(),
          utils->getDeviceModel(), utils->getAppVersion()}) {
        EXPECT_EQ(text, "");
    }
    EXPECT_FALSE(utils->safeWriteToFile("text", env.writable() + "f"));
    // A refused write must leave no file behind, so the return value and the disk have to agree.
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(env.writable() + "f"));
}

TEST(NativeUtils, RegisteredHostAnswers) {
    ServicesEnvironment env;
    NativeUtils* utils = NativeUtils::getInstance();
    EXPECT_EQ(utils->getCachePath(), env.host().getCachePath());
    EXPECT_EQ(utils->getWritablePathNotBackedUp(), env.host().getWritablePathNotBackedUp());
    EXPECT_EQ(utils->getCountryCode(), "TS");
    EXPECT_EQ(utils->getAppVersion(), "0.0-test");
    EXPECT_TRUE(utils->safeWriteToFile("text", env.writable() + "f"));
    EXPECT_EQ(ServicesEnvironment::readText(env.writable() + "f"), "text");
}

TEST(NativeUtils, SafeWriteWorksFromAnotherThread) {
    ServicesEnvironment env;
    bool written = false;
    std::thread writer(
        [&] { written = NativeUtils::getInstance()->safeWriteToFile("x", env.writable() + "t"); });
    // The join makes the writer's store to the plain bool visible here; reading it earlier would
    // be a data race.
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(ServicesEnvironment::readText(env.writable() + "t"), "x");
}

}  // namespace
