// `arena --headless --join` as a process, against a loopback port nobody
// answers on.
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/desktop/support/PlatformTestSupport.h"

#ifdef ARENA_EXE

namespace {

using platformtest::TempDirectory;

/// A loopback UDP port free a moment ago: nothing listens there.
int silentPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (fd >= 0) ::close(fd);
    return port;
}

TEST(JoinExeTest, AServerThatNeverAnswersIsAConnectionLostWithinFiveSeconds) {
    TempDirectory dir("join-exe");
    const int port = silentPort();
    ASSERT_GT(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    // 7 s of steps at the wall clock's pace; the dump is taken after 6 s.
    const std::string script = dir.file("script.txt");
    {
        std::FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "360 state %s\n", dir.file("at6s.json").c_str());
        std::fclose(file);
    }
    const platformtest::ProcessResult run =
        platformtest::runProgram(ARENA_EXE,
                                 {"--headless", "--join", address, "--frames", "420", "--data-dir",
                                  dir.file("data"), "--script", script},
                                 dir);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json::Value dump = platformtest::parseJson(platformtest::readFile(dir.file("at6s.json")));
    const Json::Value& online = dump["game"]["online"];
    EXPECT_EQ(online["address"].asString(), address);
    EXPECT_EQ(online["status"].asString(), "ended");
    EXPECT_EQ(online["message"].asString(), "Connection lost");
    // At home, the world its own again.
    EXPECT_EQ(dump["game"]["state"].asInt(), 1);
}

}  // namespace

#endif
