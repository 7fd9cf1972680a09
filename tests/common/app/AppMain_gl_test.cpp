#include "common/app/AppMain.h"

#include "audio/clAudio.h"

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
#include "tests/support/CommandRecorder.h"
#include "tests/support/ProgramData.h"
#include "tests/support/SaveDataWriter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XKeyboard.h"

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
    g_turns = 0;
    g_resident_images = false;
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    LinkProgramData(folder.path());
    std::filesystem::create_directory("save0");
    std::filesystem::create_directory("save1");
    CommandRecorder recorder;
    std::vector<std::string> lifecycle;
    SetLifecycleRecorder(&lifecycle);
    nsAudio::InstallSoundSystemHooks();
    stSeqCreatorTable table{};
    for (tSeqCreator& entry : table.entry) {
        entry = &WindowClosingEntry;
    }
    const char* argv[] = {"a.elf", "-window", "-testdrive"};

    testing::internal::CaptureStdout();
    const int status = AppMain(3, argv, table);
    const std::string out = testing::internal::GetCapturedStdout();
    SetLifecycleRecorder(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("main\n", 0), 0u);
    EXPECT_GE(g_turns, 5);
    EXPECT_TRUE(g_resident_images);
    EXPECT_EQ(clGraphicFrame::getInstance(), nullptr);
    EXPECT_EQ(clImageResourceManager::getInstance(), nullptr);
    EXPECT_EQ(lifecycle, (std::vector<std::string>{
                             "+clAppSystem", "+clTestDrive", "+clLog", "+mmTextureControler", "+clModel pool",
                             "+clMotion pool", "+clSignalService", "+clConfig", "+nsRand",
                             "+clPerformanceMonitor", "+clShaderManager", "+clFrameBufferObjectManager",
                             "+clDrawManager", "+clImageResourceManager", "+clFileCacheManager",
                             "+clFileSizeManager", "+clConsole", "+clGraphicFrame", "+resident images", "+fastmath",
                             "+clSignalSystemJ8", "+clBookKeeping", "+clALBufferManager", "+clAudio",
                             "+clSeqControl", "-clSeqControl", "-clTestDrive", "-clSignalSystemJ8",
                             "-clFileSizeManager", "-clFileCacheManager", "-clImageResourceManager",
                             "-clGraphicFrame", "-clConsole", "-clPerformanceMonitor", "-clDrawManager", "-clAudio",
                             "-clALBufferManager", "-clFrameBufferObjectManager", "-clShaderManager",
                             "-clSignalService", "-clAppSystem", "-mmTextureControler", "-clLog", "-clBookKeeping",
                         }));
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

// The built program run as a child process in a fixture folder holding the program's
// data, save0/ and save1/, with its standard output in out.txt there.
class ProgramProcess {
public:
    ProgramProcess()
    {
        LinkProgramData(m_folder.path());
        std::filesystem::create_directory(m_folder.path() / "save0");
        std::filesystem::create_directory(m_folder.path() / "save1");
        m_output = m_folder / "out.txt";
        m_child = fork();
        if (m_child == 0) {
            if (chdir(m_folder.path().c_str()) != 0 || freopen(m_output.c_str(), "w", stdout) == nullptr) {
                _exit(99);
            }
            execl(APP_BINARY, "a.elf", static_cast<char*>(nullptr));
            _exit(98);
        }
    }
    ~ProgramProcess()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }

    pid_t pid() const { return m_child; }
    const std::filesystem::path& folder() const { return m_folder.path(); }
    bool outputHas(const std::string& text) const
    {
        std::ifstream in(m_output);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return all.find(text) != std::string::npos;
    }
    // Waits (bounded) until the sequence loop has started the game, whose creation writes
    // the empty line that follows the page-cache drop, then lets it play a few frames.
    bool waitForTheGame() const
    {
        const char* const started = "drop_caches=3 > /dev/null'\n\n";
        for (int i = 0; i < 600 && !outputHas(started); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return outputHas(started);
    }
    // Waits at most 10 s for the program to end; its wait status, or nothing.
    std::optional<int> waitForExit()
    {
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(m_child, &status, WNOHANG) == m_child) {
                m_child = 0;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::nullopt;
    }

private:
    TempFolder m_folder;
    std::string m_output;
    pid_t m_child = -1;
};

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
