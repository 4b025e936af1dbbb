// The server's engine set-up and its rooms: no window, no drawing, no sound
// device.

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/online/ServerRooms.h"
#include "engine/core/FileUtils.h"
#include "engine/scene/Director.h"
#include "platform/desktop/server/ServerEnvironment.h"

namespace {

TEST(ServerEnvironmentTest, RoomsRunWithoutVideoOrAudioAndLeaveNoFolderBehind) {
    // Other tests of this program may have brought SDL's video up already;
    // the server's set-up and rooms must add nothing of their own.
    const Uint32 sdlBefore = SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    std::string writable;
    {
        desktop::ServerEnvironment environment;
        std::string error;
        ASSERT_TRUE(environment.setUp(error)) << error;
        writable = eng::FileUtils::getInstance()->getWritablePath();
        EXPECT_TRUE(std::filesystem::is_directory(writable));
        auto rooms = online::ServerRooms::create("snakes", 2, 30, error);
        ASSERT_TRUE(rooms) << error;
        EXPECT_EQ(rooms->size(), 2u);
        const std::uint64_t framesBefore = eng::Director::getInstance()->getTotalFrames();
        for (int i = 0; i < 30; ++i) rooms->step();
        EXPECT_GT(rooms->room(0).computerPlayers(), 0);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_AUDIO), sdlBefore);
        EXPECT_EQ(eng::Director::getInstance()->getTotalFrames(), framesBefore + 30);
    }
    EXPECT_FALSE(std::filesystem::exists(writable));
}

TEST(ServerEnvironmentTest, OnlySnakesRoomsAreServed) {
    std::string why;
    EXPECT_TRUE(online::ServerRooms::isServed("snakes", why));
    EXPECT_FALSE(online::ServerRooms::isServed("cells", why));
    EXPECT_EQ(why, "cells is not served yet (snakes is)");
    EXPECT_FALSE(online::ServerRooms::create("cells", 1, 30, why));
}

}  // namespace
