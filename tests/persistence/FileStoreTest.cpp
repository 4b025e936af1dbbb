#include <gtest/gtest.h>

#include "engine/bridge/HostServices.h"
#include "engine/core/FileUtils.h"
#include "persistence/FileStore.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

// The host's directories and write are asked of the engine's host services
// directly, so their fallbacks are this class's own.
TEST(FileStore, WithoutAHostTheHostDirectoriesAreTheWritableOneAndWritesFail) {
    ServicesEnvironment env;
    eng::HostServices::setCurrent(nullptr);
    EXPECT_EQ(FileStore::path("f", FileLocation::Cache), env.writable() + "f");
    EXPECT_EQ(FileStore::path("f", FileLocation::NoBackup), env.writable() + "f");
    for (const FileLocation location :
         {FileLocation::Writable, FileLocation::Cache, FileLocation::NoBackup}) {
        EXPECT_FALSE(FileStore::write("text", "f", location));
    }
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(env.writable() + "f"));
}

}  // namespace
