#include "common/app/AppMain.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputDevice.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clTestDrive.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSystemJ8.h"
#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "common/seq/clCreditDisplay.h"
#include "common/seq/clFiberManager.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clAppSystem.h"
#include "common/system/clLog.h"
#include "common/system/clPerformanceMonitor.h"
#include "common/system/clSignalService.h"
#include "common/system/clTerminationSignal.h"
#include "common/system/nsThreadConf.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/FakeFlowService.h"
#include "tests/support/common/FakeLinkService.h"
#include "tests/support/common/FakeRaceService.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/OperatorSettingsWriter.h"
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

struct stThreadCpus {
    pid_t tid;
    std::string name;
    cpu_set_t cpus;
};
// Every thread of the process, with the CPUs it may run on, as they were when play began.
std::vector<stThreadCpus> g_threads;

std::vector<stThreadCpus> ThreadCpus()
{
    std::vector<stThreadCpus> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        stThreadCpus thread{static_cast<pid_t>(std::stoi(task.path().filename().string())), "", {}};
        std::ifstream(task.path() / "comm") >> thread.name;
        if (sched_getaffinity(thread.tid, sizeof(thread.cpus), &thread.cpus) == 0) {
            threads.push_back(thread);
        }
    }
    return threads;
}

// What the run's sequence saw of the race state, turn by turn: the cost on the credit
// display, and the vertices the previous drawn frame's normal sprite list sent (the credit
// animation is the only thing in it); and at each drawn frame the correction row of its
// corrected flip.
FakeRaceService* g_race = nullptr;
std::map<int, int> g_cost_shown;
std::map<int, int> g_sprite_vertices;
std::vector<int> g_correction_rows;
bool g_close_by_signal = false;

// The race state the run's sequence sets at each turn, for that turn's frame: attract play
// on course 2, then a race on course 2 whose credit display shows a cost of 3, then the
// display switched off again.
void PlayRaceState(int turn)
{
    g_race->attract = turn == 1;
    g_race->course = 2;
    g_race->creditCost = turn >= 2 ? 3 : 0;
    g_race->dispCredit = turn == 2;
}

void CloseTheWindow()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// As an operator's shell would end the program while its window's event queue has no
// room left for a quit event.
void TerminateWithTheEventQueueFull()
{
    SDL_Event filler{};
    filler.type = SDL_USEREVENT;
    while (SDL_PushEvent(&filler) == 0) {
    }
    kill(getpid(), SIGTERM);
}

// Closes the window (or, with `g_close_by_signal`, sends the process SIGTERM) after a
// few frames, as a player at a desktop would; meanwhile plays the
// race state and draws a 3D scene that composes itself through the corrected flip.
class WindowClosingFiber : public clFiber {
public:
    void run(void*)
    {
        g_resident_images = ResidentImagesLoaded();
        g_threads = ThreadCpus();
        for (;;) {
            ++g_turns;
            g_cost_shown[g_turns] = clSeqControl::getInstance()->getCreditDisplay()->cost;
            g_sprite_vertices[g_turns] = clGraphicFrame::getInstance()->getSpriteManager()->getDrawStats().vertices;
            PlayRaceState(g_turns);
            if (g_turns == 2) {
                clSeqControl::getInstance()->setDispCoinErrorFlag(true);
            }
            if (g_turns == 5) {
                g_close_by_signal ? TerminateWithTheEventQueueFull() : CloseTheWindow();
            }
            yield();
        }
    }
    void draw() override
    {
        clGraphicFrame* frame = clGraphicFrame::getInstance();
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
        g_correction_rows.push_back(frame->getScreenCorrection()->getRow());
    }
};

void WindowClosingEntry(clFiberManager& manager)
{
    WindowClosingFiber* fiber = nullptr;
    if (manager.createFiber(&fiber, nullptr)) {
        manager.appendDrawList(fiber);
    }
}

// The credit display's animation: 200 frames of one sprite, so that it sends vertices
// whenever it is drawn. Its image is one of those kept loaded for the whole run.
void WriteCreditAnimation(const std::filesystem::path& root)
{
    stAnmFixturePart part;
    part.image = 5;  // of scene 62
    WriteAnmFile(root.string(), nsMenuCredit::ANIME_ID, BuildAnm(std::vector<tAnmFixtureFrame>(200, {part})));
    WriteImageFile(root.string(), part.image, stDdsFixture{});
}

// A run of AppMain on the window-closing entries in a fresh working folder holding the
// program's data, the credit animation, save0/ and save1/, with the shell commands
// recorded and the sound and the race state faked.
// The calling thread's CPU binding is put back afterwards, so that the rest of the test
// process does not stay on the main thread's one CPU, and a termination request the run
// ended on is forgotten, so that no later input device of the process reads it.
class AppMainRun {
public:
    AppMainRun() : m_chdir(m_folder.path())
    {
        g_turns = 0;
        g_resident_images = false;
        g_race = &m_race;
        g_cost_shown.clear();
        g_sprite_vertices.clear();
        g_correction_rows.clear();
        g_close_by_signal = false;
        LinkProgramData(m_folder.path());
        WriteCreditAnimation(m_folder.path());
        std::filesystem::create_directory("save0");
        std::filesystem::create_directory("save1");
        sched_getaffinity(0, sizeof(m_cpus), &m_cpus);
    }
    ~AppMainRun()
    {
        g_race = nullptr;
        NetworkMode = 0;
        sched_setaffinity(0, sizeof(m_cpus), &m_cpus);
        clTerminationSignal::clear();
    }
    AppMainRun(const AppMainRun&) = delete;
    AppMainRun& operator=(const AppMainRun&) = delete;

    int run()
    {
        stSeqCreatorTable table{};
        for (tSeqCreator& entry : table.entry) {
            entry = &WindowClosingEntry;
        }
        const char* argv[] = {"a.elf", "-window", "-testdrive", "-netuse"};
        return AppMain(4, argv, table);
    }
    const std::filesystem::path& folder() const { return m_folder.path(); }
    FakeShell& recorder() { return m_recorder; }
    const FakeSoundService& sound() const { return m_sound; }
    const FakeRaceService& race() const { return m_race; }
    FakeFlowService& flow() { return m_flow; }
    const FakeLinkService& link() const { return m_link; }
    // The CPUs the calling thread could run on before the run.
    const cpu_set_t& givenCpus() const { return m_cpus; }

private:
    TempFolder m_folder;
    ScopedChdir m_chdir;
    FakeShell m_recorder;
    FakeSoundService m_sound;
    FakeRaceService m_race;
    FakeFlowService m_flow;
    FakeLinkService m_link;
    cpu_set_t m_cpus{};
};

TEST(AppMainRun, StartsUpRunsFramesAndShutsDownInOrderWhenTheWindowIsClosed)
{
    AppMainRun app;
    stOperatorSettings settings;
    settings.gameVolume = 5;
    settings.attractVolume = 11;
    settings.lap = 6;
    WriteOperatorSettings(app.folder().string(), settings, {0});
    // A board that failed before: any start of the board would clear its error state.
    clSystemJ8::init(true, "/nonexistent/port");
    std::vector<std::string> lifecycle;
    nsLifecycle::setRecorder(&lifecycle);

    testing::internal::CaptureStdout();
    const int status = app.run();
    const std::string out = testing::internal::GetCapturedStdout();
    nsLifecycle::setRecorder(nullptr);
    const bool boardLeftAlone = clSystemJ8::isError();
    clSystemJ8::init(false);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.rfind("main\n", 0), 0u);
    EXPECT_GE(g_turns, 5);
    EXPECT_TRUE(g_resident_images);
    EXPECT_EQ(clGraphicFrame::getInstance(), nullptr);
    EXPECT_EQ(clImageResourceManager::getInstance(), nullptr);
    EXPECT_EQ(app.sound().levels, (std::vector<int>{5, 11})) << "the stored game and attract volumes";
    EXPECT_FALSE(app.sound().isStarted());
    EXPECT_FALSE(app.race().isStarted());
    // Every process-wide object, as its registration noted it, created in this order (the
    // random generator notes its seeding, the race its copy of the default ghosts and the
    // race library its lap table; none is torn down; the boot screen, the first picture,
    // comes as soon as the objects it draws with exist, and the rest is made behind it;
    // the demo-play records follow the sequence controller's own objects) ...
    const std::vector<std::string> created = {
        "clAppSystem",
        "clTestDrive",
        "clLog",
        "clSignalService",
        "nsRand",
        "clWorkSpace",
        "clPerformanceMonitor",
        "clShaderManager",
        "clDrawManager",
        "clGlobalFont",
        "clImageResourceManager",
        "seqBoot",
        "clFrameBufferObjectManager",
        "clFileCacheManager",
        "clFileSizeManager",
        "clGraphicFrame",
        "clLap",
        "fastmath",
        "clSignalSystemJ8",
        "default ghosts",
        "clBookKeeping",
        "clTestModeManager",
        "stSoundSystem",
        "clNetwork",
        "clSeqControl",
        "clInputDevice",
        "clLightControl",
        "clRankingDataManager",
        "clCoin",
        "clLampSwitch",
        "clPlayDemoManager",
    };
    // ... and destroyed in this one.
    const std::vector<std::string> destroyed = {
        "clLampSwitch",
        "clCoin",
        "clRankingDataManager",
        "clLightControl",
        "clInputDevice",
        "clSeqControl",
        "clNetwork",
        "clTestDrive",
        "clSignalSystemJ8",
        "clFileSizeManager",
        "clFileCacheManager",
        "clImageResourceManager",
        "clGraphicFrame",
        "clGlobalFont",
        "clPerformanceMonitor",
        "clDrawManager",
        "stSoundSystem",
        "clTestModeManager",
        "clFrameBufferObjectManager",
        "clShaderManager",
        "clPlayDemoManager",
        "clWorkSpace",
        "clSignalService",
        "clAppSystem",
        "clLog",
        "clBookKeeping",
    };
    std::vector<std::string> expected;
    for (const std::string& name : created) {
        expected.push_back("+" + name);
    }
    for (const std::string& name : destroyed) {
        expected.push_back("-" + name);
    }
    EXPECT_EQ(lifecycle, expected);
    // The link (the program runs with -netuse) was updated and flushed every frame.
    EXPECT_GE(app.link().calls.size(), static_cast<std::size_t>(2 * g_turns));
    // The boot took over the board check; the overlays got the switch set through the
    // controller and were updated and drawn every frame.
    EXPECT_EQ(app.flow().boots, 1);
    EXPECT_TRUE(boardLeftAlone) << "start-up left the board to the boot";
    EXPECT_EQ(app.flow().overlays.switches, std::vector<std::string>{"coin error on"});
    EXPECT_GE(app.flow().overlays.updates, g_turns);
    EXPECT_GE(app.flow().overlays.draws, g_turns);
    // The disk syncs of the save files (the calibration and the operator's counts are
    // written at start-up and at the end) come between and after these.
    std::vector<std::string> commands;
    for (const std::string& entry : app.recorder().entries()) {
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
    ASSERT_FALSE(app.recorder().entries().empty());
    EXPECT_EQ(app.recorder().entries().back(), "sync()");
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
    const std::string counts = ReadDataFile(app.folder().string(), "save0/testmode/book_keeping.lua");
    EXPECT_NE(counts.find("COINT_COUNT = 0\n"), std::string::npos);
    EXPECT_NE(counts.find("CHK_SUM = "), std::string::npos);
    // The operator's settings were written on the way out, into both save folders.
    EXPECT_EQ(clTestModeManager::getInstance(), nullptr);
    for (int backup : {0, 1}) {
        for (int file = 0; file < OPERATOR_SETTINGS_FILES; ++file) {
            EXPECT_EQ(ReadSavePayload(app.folder().string(), backup, OperatorSettingsName(file)),
                      OperatorSettingsText(file, settings))
                << backup << "/" << file;
        }
    }
    EXPECT_EQ(clSignalService::getInstance(), nullptr);
    EXPECT_EQ(clPerformanceMonitor::getInstance(), nullptr);
    EXPECT_EQ(clAppSystem::getInstance(), nullptr);
    EXPECT_EQ(clLog::getInstance(), nullptr);
    EXPECT_GE(clModel::poolCapacity(), 256u);
    EXPECT_GE(clMotion::poolCapacity(), 128u);
}

// The frame loop and the graphic frame read the race state every frame: the credit
// display shows the race's cost from the frame the sequence sets it and is drawn only while
// the race shows it; each corrected flip takes the attract row or the course's.
TEST(AppMainRun, TheFramesShowTheRaceStatesCreditDisplayAndCorrectionRow)
{
    AppMainRun app;
    testing::internal::CaptureStdout();
    ASSERT_EQ(app.run(), 0);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(g_cost_shown[2], 0);
    EXPECT_EQ(g_cost_shown[3], 3) << "turn 2 set a cost of 3";
    EXPECT_EQ(g_sprite_vertices[2], 0) << "frame 1: no credit display";
    EXPECT_GT(g_sprite_vertices[3], 0) << "frame 2: the credit display shown";
    EXPECT_EQ(g_sprite_vertices[4], 0) << "frame 3: the credit display switched off";
    ASSERT_GE(g_correction_rows.size(), 2u);
    EXPECT_EQ(g_correction_rows[0], clGraphicFrame::clScreenCorrection::ATTRACT_ROW) << "attract play on course 2";
    EXPECT_EQ(g_correction_rows[1], 2) << "a race on course 2";
}

// A clock the boot had to set back makes the operator's clock offset 0, written into
// both save folders at once.
TEST(AppMainRun, ABootClockErrorClearsTheOperatorsClockOffset)
{
    AppMainRun app;
    stOperatorSettings settings;
    settings.hour = 5;
    settings.minute = 7;
    WriteOperatorSettings(app.folder().string(), settings, {0});
    app.flow().clockError = true;
    testing::internal::CaptureStdout();
    ASSERT_EQ(app.run(), 0);
    testing::internal::GetCapturedStdout();
    stOperatorSettings cleared = settings;
    cleared.hour = 0;
    cleared.minute = 0;
    for (int backup : {0, 1}) {
        EXPECT_EQ(ReadSavePayload(app.folder().string(), backup, OperatorSettingsName(3)),
                  OperatorSettingsText(3, cleared))
            << backup;
    }
}

// A software renderer (Mesa's llvmpipe under Xvfb) sizes its pool of drawing threads from
// the CPUs the main thread may use when the GL context is made, and its threads inherit
// the main thread's binding. The main thread is bound to its one CPU only after that, so
// the drawing threads keep every CPU the process was given.
TEST(AppMainRun, TheRenderersThreadsKeepEveryCpuWhileTheMainThreadIsBoundToItsOwn)
{
    AppMainRun app;
    if (CPU_COUNT(&app.givenCpus()) < 2) {
        GTEST_SKIP() << "the process was given one CPU: there is nothing to spread over";
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    if (threads != nullptr && std::atoi(threads) < 2) {
        GTEST_SKIP() << "the renderer's drawing threads are switched off (LP_NUM_THREADS)";
    }
    testing::internal::CaptureStdout();
    ASSERT_EQ(app.run(), 0);
    testing::internal::GetCapturedStdout();

    cpu_set_t mainCpu;
    CPU_ZERO(&mainCpu);
    CPU_SET(nsThreadConf::cpuOf(nsThreadConf::THREAD_MAIN), &mainCpu);
    int renderers = 0;
    for (const stThreadCpus& thread : g_threads) {
        if (thread.tid == getpid()) {
            EXPECT_TRUE(CPU_EQUAL(&thread.cpus, &mainCpu)) << "the main thread is not bound to its CPU";
        }
        if (thread.name.rfind("llvmpipe", 0) == 0) {
            ++renderers;
            EXPECT_TRUE(CPU_EQUAL(&thread.cpus, &app.givenCpus())) << thread.name << " is confined";
        }
    }
    EXPECT_GE(renderers, 2) << "the renderer draws on fewer threads than the CPUs it was given";
}

// SIGTERM ends the run through its whole shut-down, even when the window's event queue
// is too full to take the quit event the window library would make of it.
TEST(AppMainRun, ATerminationSignalEndsTheRunInOrderWithTheEventQueueFull)
{
    AppMainRun app;
    g_close_by_signal = true;
    testing::internal::CaptureStdout();
    ASSERT_EQ(app.run(), 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_turns, 5) << "the frame after the signal ends the run";
    EXPECT_NE(output.find("delete\n"), std::string::npos) << "the whole shut-down ran";
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << "the handler before the run is back";
}

// Lets the built program start its game, then asks it to end and expects its whole
// shut-down to run (status 0).
void PlayThenEndOnSigterm(ProgramProcess& program)
{
    ASSERT_GT(program.pid(), 0);
    EXPECT_EQ(program.playThenTerminate(), std::optional<int>(0))
        << "the game did not start, or the program did not end cleanly\n" << program.describe();
}

// The built program, started from a folder holding save0/ and save1/, makes its save
// folders, opens its window, runs the game and shuts down in order with
// status 0 when asked to end (SIGTERM reaches it as a window-close event).
TEST(AppProcess, TheBuiltProgramRunsTheGameAndEndsCleanly)
{
    ProgramProcess program;
    ASSERT_NO_FATAL_FAILURE(PlayThenEndOnSigterm(program));
    for (const char* path : SaveFolderList) {
        EXPECT_TRUE(std::filesystem::is_directory(program.folder() / path)) << path;
    }
}

// The built program reads the operator's settings from the one save folder that holds
// them and, ending on SIGTERM, writes them whole into both.
TEST(AppProcess, TheBuiltProgramKeepsTheOperatorsSettingsInBothSaveFolders)
{
    stOperatorSettings settings;
    settings.gameCost = 3;
    settings.continueCost = 1;
    settings.freePlay = true;
    settings.selectTime = 0;
    ProgramProcess program(
        [&](const std::filesystem::path& folder) { WriteOperatorSettings(folder.string(), settings, {0}); });
    ASSERT_NO_FATAL_FAILURE(PlayThenEndOnSigterm(program));
    for (const char* copy : {"save0/", "save1/"}) {
        for (int file = 0; file < OPERATOR_SETTINGS_FILES; ++file) {
            EXPECT_EQ(ReadDataFile(program.folder().string(), copy + OperatorSettingsName(file)),
                      SaveContainer(OperatorSettingsText(file, settings)))
                << copy << OperatorSettingsName(file);
        }
    }
}

// The seconds from the program's start that its report line `what` gives ("first
// picture 0.412 s after the start"); negative when there is none.
double ReportedSeconds(const ProgramProcess& program, const std::string& what)
{
    std::ifstream out(program.folder() / "out.txt");
    for (std::string line; std::getline(out, line);) {
        if (line.rfind(what + " ", 0) == 0) {
            return std::stod(line.substr(what.size() + 1));
        }
    }
    return -1.0;
}

// The boot screen is the built program's first picture: it is shown while the program
// still makes what the game needs, and the program reports both moments itself.
TEST(AppProcess, TheBuiltProgramShowsItsFirstPictureBeforeItsStartUpIsOver)
{
    ProgramProcess program;
    ASSERT_GT(program.pid(), 0);
    ASSERT_TRUE(program.waitForTheGame()) << program.describe();
    const double firstPicture = ReportedSeconds(program, "first picture");
    const double startUpOver = ReportedSeconds(program, "start-up over");
    EXPECT_GT(firstPicture, 0.0) << program.describe();
    EXPECT_GT(startUpOver, firstPicture) << "the first picture waited for the whole start-up";
    kill(program.pid(), SIGTERM);
    EXPECT_EQ(program.waitForExit(), std::optional<int>(0));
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
    ASSERT_TRUE(status.has_value()) << "the program did not end on Q\n" << program.describe();
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(program.outputHas("delete\n"));
    const std::string root = program.folder().string();
    EXPECT_NE(ReadSavePayload(root, 0, "testmode/book_keeping.lua").find("CHK_SUM = "), std::string::npos);
    EXPECT_NE(ReadSavePayload(root, 1, "testmode/handle_setting.lua").find("HANDLE_CENTER = 28600\n"),
              std::string::npos);
}

}  // namespace
