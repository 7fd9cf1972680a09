#include "common/app/AppMain.h"

#include <GL/glu.h>
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "common/app/clStartUpSteps.h"
#include "common/draw/clConsole.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clFont.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/file/FileUtil.h"
#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clInputDevice.h"
#include "common/io/clTestDrive.h"
#include "common/io/clTestModeManager.h"
#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "common/lua/clConfig.h"
#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "common/seq/clSeqControl.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clAppSystem.h"
#include "common/system/clFlowService.h"
#include "common/system/clLinkService.h"
#include "common/system/clLog.h"
#include "common/system/clPerformanceMonitor.h"
#include "common/system/clRaceService.h"
#include "common/system/clSignalService.h"
#include "common/system/clSoundService.h"
#include "common/system/clStartUpReport.h"
#include "common/system/clTerminationSignal.h"
#include "common/system/clWindowLoss.h"
#include "common/system/nsThreadConf.h"
#include "common/util/FastMath.h"
#include "common/util/nsRand.h"

int NetworkMode = 0;

const char* const SaveFolderList[18] = {
    "save0/tmp",           "save1/tmp",           "save0/ranking",          "save1/ranking",
    "save0/ranking/ta",    "save1/ranking/ta",    "save0/ranking/bt",       "save1/ranking/bt",
    "save0/ranking/ta_month", "save1/ranking/ta_month", "save0/ranking/bt_month", "save1/ranking/bt_month",
    "save0/ghost",         "save1/ghost",         "save0/testmode",         "save1/testmode",
    "save0/testmode/tmp",  "save1/testmode/tmp",
};

namespace {

// Commands that prepare the host before anything else exists: the system clock from the
// hardware clock, the kernel's VM settings, and stopping an address-conflict script
// left over from an earlier run. Their results are ignored.
const char* const HostStartupCommands[] = {
    "su -c 'hwclock --hctosys'",
    "su -c 'sysctl -w vm.swappiness=5 > /dev/null'",
    "su -c 'sysctl -w vm.dirty_writeback_centisecs=100 > /dev/null'",
    "su -c 'sysctl -w vm.dirty_expire_centisecs=1000 > /dev/null'",
    "ps ax | grep '[0-9] sh ./data/other/arping.sh' | awk '{print $1}' | xargs --no-run-if-empty sudo kill",
};

void PrepareProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    putenv(const_cast<char*>("__GL_SYNC_TO_VBLANK=1"));
    setenv("__GL_YIELD", "NOTHING", 1);
    for (const char* command : HostStartupCommands) {
        clAppSystem::runCommand(command);
    }
}

// Binds the main thread to its CPU. Done once the window and its GL context exist: a
// software renderer sizes its pool of drawing threads from the CPUs the main thread may
// use and its threads inherit the main thread's binding, so pinning earlier would leave
// it one core to draw on. The GL driver's own workers, which may have set themselves free
// of any binding, are brought back within the CPUs the process was given.
void PinMainThread()
{
    pthread_t self = pthread_self();
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_MAIN, &self);
    nsThreadConf::confineStrayThreads();
}

// The process-wide objects that start-up makes itself, each only when none exists yet,
// and that shut-down destroys in its own order.
struct stProcessObjects {
    std::unique_ptr<clTestDrive> testDrive;
    std::unique_ptr<clPerformanceMonitor> performanceMonitor;
    std::unique_ptr<clShaderManager> shaderManager;
    std::unique_ptr<clFrameBufferObjectManager> frameBufferManager;
    std::unique_ptr<clDrawManager> drawManager;
    std::unique_ptr<clGlobalFont> globalFont;
    std::unique_ptr<clFileCacheManager> fileCache;
    std::unique_ptr<clFileSizeManager> fileSizes;
    std::unique_ptr<clGraphicFrame> graphicFrame;
    std::unique_ptr<clBookKeeping> bookKeeping;
};

template <class T>
void CreateIfAbsent(std::unique_ptr<T>& owner)
{
    if (T::getInstance() == nullptr) {
        owner = std::make_unique<T>();
    }
}

// A start-up or shut-down step of the race library (its work space, lap table, default
// ghosts and demo-play records); skipped when the race library is not wired in.
void RaceStep(void (clRaceService::*step)())
{
    if (clRaceService* race = clRaceService::getInstance()) {
        (race->*step)();
    }
}

// The scenes whose images stay loaded for the whole run: the fonts, the fader's masks and
// the join-in messages.
const int ResidentScenes[] = {25, 62, 65};

// What the boot screen, the program's first picture, draws with: the sprite programs and
// the image table (the boot holds its own font), with the objects made before them.
clStartUpSteps BootSteps(stProcessObjects& objects, clClockSource& signalClock)
{
    return {
        [] {
            mmCreateTextureControler();
            clModel::initPool(256);
            clMotion::initPool(128);
        },
        [&signalClock] { clSignalService::create(signalClock); },
        [] {
            clConfig::init();
            nsRand::Init(5489);
        },
        [] { RaceStep(&clRaceService::startUp); },
        [&objects] { CreateIfAbsent(objects.performanceMonitor); },
        [&objects] { CreateIfAbsent(objects.shaderManager); },
        // It builds each model program at its first use.
        [&objects] { CreateIfAbsent(objects.drawManager); },
        [&objects] {
            CreateIfAbsent(objects.globalFont);
            clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        },
    };
}

// The rest of the process-wide objects, made while the boot screen shows, in steps short
// enough that it goes on moving: a frame-buffer target, an image at a time.
clStartUpSteps ObjectsBehindTheBoot(stProcessObjects& objects)
{
    clStartUpSteps steps;
    steps.add([&objects] {
        if (clFrameBufferObjectManager::getInstance() == nullptr) {
            objects.frameBufferManager =
                std::make_unique<clFrameBufferObjectManager>(clFrameBufferObjectManager::BUILD_LATER);
        }
    });
    for (int target = 0; target < FBO_MAX; ++target) {
        steps.add([] { clFrameBufferObjectManager::getInstance()->buildNext(); });
    }
    steps.add([&objects] {
        CreateIfAbsent(objects.fileCache);
        CreateIfAbsent(objects.fileSizes);
        clConsole::Init();
    });
    steps.add([&objects] { CreateIfAbsent(objects.graphicFrame); });
    // The race library's lap table, kept for the whole run.
    steps.add([] { RaceStep(&clRaceService::initializeLapTable); });
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    for (int scene : ResidentScenes) {
        // As the scene is loaded whole: from the highest id down.
        for (int id = images->getCount() - 1; id >= 0; --id) {
            if (images->getSceneID(id) == scene) {
                steps.add([id] { clImageResourceManager::getInstance()->load(id, false); });
            }
        }
    }
    steps.add([] {
        fastmath_init();
        nsLifecycle::note('+', "fastmath");
    });
    return steps;
}

// Starts the sound system with the operator's volume levels.
void StartSoundSystem(const clTestModeManager& settings)
{
    if (clSoundService* sound = clSoundService::getInstance()) {
        sound->startUp(settings.m_game_volume, settings.m_attract_volume);
    }
}

// The cabinet link, with the link option only; its network thread runs until the link
// is ended after the frame loop.
void StartLink(bool netUse)
{
    clLinkService* link = clLinkService::getInstance();
    if (link != nullptr && netUse) {
        link->startUp();
    }
}

void StopLink()
{
    if (clLinkService* link = clLinkService::getInstance()) {
        link->shutDown();
    }
}

void StopSoundSystem()
{
    if (clSoundService* sound = clSoundService::getInstance()) {
        sound->shutDown();
    }
}

void DestroyProcessObjects(stProcessObjects& objects)
{
    objects.fileSizes.reset();
    objects.fileCache.reset();
    clImageResourceManager::destroy();
    objects.graphicFrame.reset();
    clConsole::Quit();
    objects.globalFont.reset();
    objects.performanceMonitor.reset();
    objects.drawManager.reset();
    StopSoundSystem();
    // Writes the operator's settings files.
    clTestModeManager::destroy();
    objects.frameBufferManager.reset();
    objects.shaderManager.reset();
    RaceStep(&clRaceService::destroyPlayDemo);
    RaceStep(&clRaceService::shutDown);
    clSignalService::destroy();
    clAppSystem::destroy();
    mmDestoryTextureControler();
    clLog::destroy();
}

// What start-up makes once the boot is over, as it needs the boot's results: the board's
// step on the signal thread, the saved records, the sound and the link, and the sequence
// controller on its first sequence.
clStartUpSteps StepsAfterTheBoot(stProcessObjects& objects, const stStartOptions& options,
                                 const stSeqCreatorTable& creators, const stAppClocks& clocks,
                                 std::unique_ptr<clSeqControl>& sequences)
{
    return {
        [] { clSignalSystemJ8::start(); },
        // The default ghosts are in the save area before any sequence may replay one.
        [] { RaceStep(&clRaceService::loadDefaultGhosts); },
        [&objects] {
            CreateIfAbsent(objects.bookKeeping);
            clTestModeManager* settings = clTestModeManager::create();
            const clFlowService* flow = clFlowService::getInstance();
            if (flow != nullptr && flow->isClockError()) {
                // The boot set the clock back to 2000: the operator's offset no longer applies.
                settings->m_clock_offset = 0;
                settings->dataDump(clTestModeManager::SCREEN_CLOCK);
            }
        },
        [] { StartSoundSystem(*clTestModeManager::getInstance()); },
        [&options] { StartLink(options.netUse); },
        [&] {
            sequences = std::make_unique<clSeqControl>(creators, *clocks.frames);
            sequences->selectFirst(options.firstSeq);
        },
        [] { RaceStep(&clRaceService::createPlayDemo); },
    };
}

// Start-up from the open window to the frame loop: the objects the boot screen draws
// with, the boot screen (it repairs the save files, connects the I/O board when the
// configuration uses it and checks the clock) with the rest made behind it, then what
// needs the boot's results. False when an exit request stopped it: the program then
// shuts down what was made, as after a run.
bool StartUp(stProcessObjects& objects, const stStartOptions& options, const stSeqCreatorTable& creators,
             const stAppClocks& clocks, std::unique_ptr<clSeqControl>& sequences)
{
    PinMainThread();
    if (!BootSteps(objects, *clocks.signal).runAll()) {
        return false;
    }
    clStartUpSteps behind = ObjectsBehindTheBoot(objects);
    if (clFlowService* flow = clFlowService::getInstance()) {
        flow->boot(behind);
    }
    return behind.runAll() && StepsAfterTheBoot(objects, options, creators, clocks, sequences).runAll() &&
           !clInputDevice::isExitPending();
}

// The board link's clock for as long as this lives; the process's own again after, so
// that no run leaves its clock to the next.
class clBoardClockScope {
public:
    explicit clBoardClockScope(clClockSource& clock) { j8JvioSetClock(clock); }
    ~clBoardClockScope() { j8JvioSetClock(MonotonicClock()); }
    clBoardClockScope(const clBoardClockScope&) = delete;
    clBoardClockScope& operator=(const clBoardClockScope&) = delete;
};

}  // namespace

bool HasHelpArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "help") != nullptr) {
            return true;
        }
    }
    return false;
}

namespace {

// The sequence a "-seq" argument names; the game for anything but a whole number 0..13.
enSeqId FirstSeq(const char* text)
{
    char* end = nullptr;
    const long id = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || id < 0 || id >= SEQ_ID_MAX) {
        return SEQ_ID_MAIN;
    }
    return static_cast<enSeqId>(id);
}

}  // namespace

void PrintUsage()
{
    std::cout << "Usage: a.elf [options]" << std::endl
              << "Options:" << std::endl
              << "  -full       Fullscreen modeで起動します。(Default:Window mode.)" << std::endl
              << "  -netuse     Networkを使用します。(Default:使用しない)" << std::endl
              << "  -nolog      ログを吐き出しません。(\"./build/log.txt\")" << std::endl
              << "                (Default: debug, releaseビルド - 使用する。masterビルド - 使用しない)" << std::endl
              << std::endl;
}

stStartOptions ParseStartOptions(int argc, const char* const* argv)
{
    stStartOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strstr(arg, "-full") != nullptr) {
            options.fullScreen = true;
        }
        if (std::strstr(arg, "-window") != nullptr) {
            options.fullScreen = false;
        }
        if (std::strstr(arg, "netuse") != nullptr) {
            options.netUse = true;
        }
        if (std::strstr(arg, "-testdrive") != nullptr) {
            options.testDrive = true;
        }
        if (std::strcmp(arg, "-seq") == 0 && i + 1 < argc) {
            options.firstSeq = FirstSeq(argv[++i]);
        }
    }
    return options;
}

void MakeSaveFolders()
{
    for (const char* path : SaveFolderList) {
        Mkdir(path);
    }
}

bool InitSystem(bool fullScreen)
{
    // The SDL 1.2 compatibility layer would otherwise draw the window's picture into a
    // framebuffer of its own and show only that at each swap; the frame loop binds the
    // window's own framebuffer (0) directly, so its frames would never be seen.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : 0);
    if (SDL_SetVideoMode(SCREEN_W, SCREEN_H, 0, flags) == nullptr) {
        // Without a window there is no GL context to ask for errors.
        std::fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        return false;
    }
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        Log() << "GL_ERROR : " << "InitSystem" << " - "
              << reinterpret_cast<const char*>(gluErrorString(error)) << '\n';
        return false;
    }
    SDL_ShowCursor(0);
    return true;
}

void CloseWindow()
{
    clWindowLoss::endProcessOnLoss();
    if (!clWindowLoss::isLost()) {
        SDL_ShowCursor(1);
        SDL_Quit();
    }
}

int AppMain(int argc, const char* const* argv, const stSeqCreatorTable& creators, const stAppClocks& clocks)
{
    if (HasHelpArgument(argc, argv)) {
        PrintUsage();
        return 0;
    }
    clStartUpReport::begin();
    // First of all, so that an end asked for at any point of start-up is kept until
    // start-up or the frame loop acts on it instead of killing the process half made. The
    // window library installs its own handlers only where none is set, so these stay in
    // place; they are gone again before it ends.
    clTerminationSignal::clear();
    const clBoardClockScope boardClock(*clocks.board);
    auto termination = std::make_unique<clTerminationSignal>();
    std::cout << "main" << std::endl;
    PrepareProcess();
    clAppSystem::create();
    MakeSaveFolders();
    const stStartOptions options = ParseStartOptions(argc, argv);
    if (options.netUse) {
        NetworkMode = 1;
    }
    stProcessObjects objects;
    if (options.testDrive) {
        CreateIfAbsent(objects.testDrive);
    }
    clLog::create();
    // An end asked for already leaves the window unopened and start-up undone.
    const bool opensWindow = !clInputDevice::isExitPending();
    if (opensWindow && !InitSystem(options.fullScreen)) {
        return 1;
    }
    if (opensWindow) {
        clWindowLoss::watch();
    }
    std::unique_ptr<clSeqControl> sequences;
    if (opensWindow && StartUp(objects, options, creators, clocks, sequences)) {
        clStartUpReport::noteReady();
        sequences->run();
    }
    sequences.reset();
    StopLink();

    objects.testDrive.reset();
    clSignalSystemJ8::stop();
    DestroyProcessObjects(objects);
    // Last of all: its destructor writes the operator's counts.
    objects.bookKeeping.reset();
    termination.reset();
    // A window lost with its display ends the program as failed.
    const int status = clWindowLoss::isLost() ? 1 : 0;
    if (opensWindow) {
        CloseWindow();
    }
    clWindowLoss::forget();
    return status;
}
