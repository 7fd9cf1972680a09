#include "common/app/AppMain.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <fstream>
#include <thread>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clTestDrive.h"
#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clAppSystem.h"
#include "common/system/clLog.h"
#include "common/system/clPerformanceMonitor.h"
#include "common/system/clSignalService.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/ProgramProcess.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/SimulatedPlayer.h"
#include "tests/support/common/TempFolder.h"

namespace {

int g_turns = 0;
// Whether the images of scenes 25, 62 and 65, and no other, were loaded when play began.
bool g_resident_images = false;

bool ResidentImagesLoaded()
{
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return false;
    }
    for (int id = 0; id < images->getCount(); ++id) {
        const int scene = images->getSceneID(id);
        if (images->isLive(id) != (scene == 25 || scene == 62 || scene == 65)) {
            return false;
        }
    }
    return true;
}

// Closes the window after a few frames, as a player at a desktop would.
class WindowClosingFiber : public clFiber {
public:
    void run(void*)
    {
        g_resident_images = ResidentImagesLoaded();
        for (;;) {
            if (++g_turns == 5) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
            yield();
        }
    }
};

void WindowClosingEntry(clFiberManager& manager)
{
    WindowClosingFiber* fiber = nullptr;
    if (manager.createFiber(&fiber, nullptr)) {
        manager.appendDrawList(fiber);
    }
}

TEST(AppMainRun, StartsUpRunsFramesAndShutsDownInOrderWhenTheWindowIsClosed)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    LinkProgramData(folder.path());
    std::filesystem::create_directory("save0");
    std::filesystem::create_directory("save1");
    FakeShell recorder;
    FakeSoundService sound;
    std::vector<std::string> lifecycle;
    nsLifecycle::setRecorder(&lifecycle);
    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &WindowClosingEntry;
    }
    const char* argv[] = {"a.elf", "-window", "-testdrive"};

    testing::internal::CaptureStdout();
    const int status = AppMain(3, argv, table);
    const std::string out = testing::internal::GetCapturedStdout();
    nsLifecycle::setRecorder(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("main\n", 0), 0u);
    EXPECT_GE(g_turns, 5);
    EXPECT_TRUE(g_resident_images);
    EXPECT_EQ(clGraphicFrame::getInstance(), nullptr);
    EXPECT_EQ(clImageResourceManager::getInstance(), nullptr);
    EXPECT_EQ(sound.levels, (std::vector<int>{8, 8}));
    EXPECT_FALSE(sound.isStarted());
    // Every process-wide object, as its registration noted it: created in the left
    // column's order, destroyed in the right one's.
    const std::vector<std::pair<std::string, std::string>> orders = {
        {"clAppSystem", "clLampSwitch"},
        {"clTestDrive", "clCoin"},
        {"clLog", "clLightControl"},
        {"clSignalService", "clInputDevice"},
        {"clPerformanceMonitor", "clSeqControl"},
        {"clShaderManager", "clTestDrive"},
        {"clFrameBufferObjectManager", "clSignalSystemJ8"},
        {"clDrawManager", "clFileSizeManager"},
        {"clGlobalFont", "clFileCacheManager"},
        {"clImageResourceManager", "clImageResourceManager"},
        {"clFileCacheManager", "clGraphicFrame"},
        {"clFileSizeManager", "clGlobalFont"},
        {"clGraphicFrame", "clPerformanceMonitor"},
        {"clSignalSystemJ8", "clDrawManager"},
        {"clBookKeeping", "stSoundSystem"},
        {"stSoundSystem", "clFrameBufferObjectManager"},
        {"clSeqControl", "clShaderManager"},
        {"clInputDevice", "clSignalService"},
        {"clLightControl", "clAppSystem"},
        {"clCoin", "clLog"},
        {"clLampSwitch", "clBookKeeping"},
    };
    std::vector<std::string> expected;
    for (const auto& row : orders) {
        expected.push_back("+" + row.first);
    }
    for (const auto& row : orders) {
        expected.push_back("-" + row.second);
    }
    EXPECT_EQ(lifecycle, expected);
    // The disk syncs of the save files (the calibration and the operator's counts are
    // written at start-up and at the end) come between and after these.
    std::vector<std::string> commands;
    for (const std::string& entry : recorder.entries()) {
        if (entry != "sync()") {
            commands.push_back(entry);
        }
    }
    EXPECT_EQ(commands, (std::vector<std::string>{
                            "su -c 'hwclock --hctosys'",
                            "su -c 'sysctl -w vm.swappiness=5 > /dev/null'",
                            "su -c 'sysctl -w vm.dirty_writeback_centisecs=100 > /dev/null'",
                            "su -c 'sysctl -w vm.dirty_expire_centisecs=1000 > /dev/null'",
                            "ps ax | grep '[0-9] sh ./data/other/arping.sh' | awk '{print $1}' | "
                            "xargs --no-run-if-empty sudo kill",
                            "su -c 'sysctl -w vm.drop_caches=3 > /dev/null'",
                        }));
    ASSERT_FALSE(recorder.entries().empty());
    EXPECT_EQ(recorder.entries().back(), "sync()");
    for (const char* path : SaveFolderList) {
        EXPECT_TRUE(std::filesystem::is_directory(path)) << path;
    }
    EXPECT_EQ(clSeqControl::getInstance(), nullptr);
    EXPECT_EQ(clInputDevice::getInstance(), nullptr);
    EXPECT_EQ(clTestDrive::getInstance(), nullptr);
    EXPECT_EQ(clBookKeeping::getInstance(), nullptr);
    EXPECT_EQ(teSingleton<clCoin>::getInstance(), nullptr);
    EXPECT_EQ(clLampSwitch::getInstance(), nullptr);
    // The operator's counts were written on the way out, with the factory copy's zeros.
    const std::string counts = ReadDataFile(folder.path().string(), "save0/testmode/book_keeping.lua");
    EXPECT_NE(counts.find("COINT_COUNT = 0\n"), std::string::npos);
    EXPECT_NE(counts.find("CHK_SUM = "), std::string::npos);
    EXPECT_EQ(clSignalService::getInstance(), nullptr);
    EXPECT_EQ(clPerformanceMonitor::getInstance(), nullptr);
    EXPECT_EQ(clAppSystem::getInstance(), nullptr);
    EXPECT_EQ(clLog::getInstance(), nullptr);
    EXPECT_GE(clModel::poolCapacity(), 256u);
    EXPECT_GE(clMotion::poolCapacity(), 128u);
}

// The built program, started from a folder holding save0/ and save1/, makes its save
// folders, opens its window, runs the placeholder game and shuts down in order with
// status 0 when asked to end (SIGTERM reaches it as a window-close event).
TEST(AppProcess, TheBuiltProgramRunsThePlaceholderGameAndEndsCleanly)
{
    ProgramProcess program;
    ASSERT_GT(program.pid(), 0);
    EXPECT_TRUE(program.waitForTheGame());
    kill(program.pid(), SIGTERM);
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end on SIGTERM";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    for (const char* path : SaveFolderList) {
        EXPECT_TRUE(std::filesystem::is_directory(program.folder() / path)) << path;
    }
}

// The built program ends with status 0 after its whole shut-down (the board step
// removed, the operator's counts written last) when Q is pressed and released.
TEST(AppProcess, PressingAndReleasingQEndsTheProgramAfterItsFullShutDown)
{
    ProgramProcess program;
    ASSERT_GT(program.pid(), 0);
    EXPECT_TRUE(program.waitForTheGame());
    EXPECT_TRUE(PressAndReleaseKey(program.pid(), "q"));
    const std::optional<int> status = program.waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program did not end on Q";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(program.outputHas("delete\n"));
    const std::string root = program.folder().string();
    EXPECT_NE(ReadSavePayload(root, 0, "testmode/book_keeping.lua").find("CHK_SUM = "), std::string::npos);
    EXPECT_NE(ReadSavePayload(root, 1, "testmode/handle_setting.lua").find("HANDLE_CENTER = 28600\n"),
              std::string::npos);
}

}  // namespace
