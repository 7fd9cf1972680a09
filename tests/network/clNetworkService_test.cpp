/*
 * Runs a clNetworkService from startUp to shutDown and checks that the network, race link and
 * battle instances are there in between and gone afterwards, and that update first reaches the
 * battle on its 61st call.
 */
#include "network/clNetworkService.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "network/clBattle.h"
#include "network/clNetwork.h"
#include "race/clRaceLink.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/TempFolder.h"

namespace {

TEST(NetworkService, TheBattleStateLivesWithTheLinkAndIsUpdatedFromTheSixtyFirstFrameOn)
{
    TempWorkDir dir;
    for (const char* folder : {"save0/tmp", "save1/tmp"}) {
        std::filesystem::create_directories(dir.path() / folder);
    }
    FakeShell shell;
    clNetworkService service;
    // Making the link prints a shell command, which the capture keeps out of the test's output.
    testing::internal::CaptureStdout();
    service.startUp();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(clNetwork::getInstance(), nullptr);
    clBattle* battle = clBattle::getInstance();
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(clRaceLink::getInstance(), nullptr);
    for (int frame = 1; frame <= clNetworkService::BATTLE_DELAY_FRAMES; ++frame) {
        service.update();
    }
    EXPECT_EQ(battle->getFrame(), 0u) << "not updated in the first 60 frames";
    service.update();
    EXPECT_EQ(battle->getFrame(), 1u);
    service.shutDown();
    EXPECT_EQ(clBattle::getInstance(), nullptr);
    EXPECT_EQ(clRaceLink::getInstance(), nullptr);
    EXPECT_EQ(clNetwork::getInstance(), nullptr);
    // This static outlives the instances, so it is put back by hand for tests that run later in
    // the same process.
    clBattle::s_server = false;
}

}  // namespace
