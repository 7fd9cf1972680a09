#include "common/app/AppMain.h"

#include <GL/glu.h>
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "common/draw/clConsole.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/file/FileUtil.h"
#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clTestDrive.h"
#include "common/jvs/clSignalSystemJ8.h"
#include "common/jvs/clSystemJ8.h"
#include "common/lua/clConfig.h"
#include "common/model/clModel.h"
#include "common/model/clMotion.h"
#include "common/seq/clSeqControl.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clAppSystem.h"
#include "common/system/clLog.h"
#include "common/system/clPerformanceMonitor.h"
#include "common/system/clSignalService.h"
#include "common/system/SoundSystemHooks.h"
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

std::vector<std::string>* l_lifecycle = nullptr;

void NoteLifecycle(char sign, const char* name)
{
    if (l_lifecycle != nullptr) {
        l_lifecycle->push_back(std::string(1, sign) + name);
    }
}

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
    pthread_t self = pthread_self();
    nsThreadConf::setThreadAffinity(nsThreadConf::THREAD_MAIN, &self);
}

void CreateProcessObjects()
{
    if (mmCreateTextureControler() != 0) {
        NoteLifecycle('+', "mmTextureControler");
    }
    clModel::initPool(256);
    NoteLifecycle('+', "clModel pool");
    clMotion::initPool(128);
    NoteLifecycle('+', "clMotion pool");
    clSignalService::create();
    NoteLifecycle('+', "clSignalService");
    clConfig::init();
    NoteLifecycle('+', "clConfig");
    nsRand::Init(5489);
    NoteLifecycle('+', "nsRand");
    if (clPerformanceMonitor::getInstance() == nullptr) {
        new clPerformanceMonitor();
        NoteLifecycle('+', "clPerformanceMonitor");
    }
    if (clShaderManager::getInstance() == nullptr) {
        new clShaderManager();
        NoteLifecycle('+', "clShaderManager");
    }
    if (clFrameBufferObjectManager::getInstance() == nullptr) {
        new clFrameBufferObjectManager();
        NoteLifecycle('+', "clFrameBufferObjectManager");
    }
    if (clDrawManager::getInstance() == nullptr) {
        new clDrawManager();
        NoteLifecycle('+', "clDrawManager");
    }
    if (clImageResourceManager::getInstance() == nullptr) {
        clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
        NoteLifecycle('+', "clImageResourceManager");
    }
    if (clFileCacheManager::getInstance() == nullptr) {
        new clFileCacheManager();
        NoteLifecycle('+', "clFileCacheManager");
    }
    if (clFileSizeManager::getInstance() == nullptr) {
        new clFileSizeManager();
        NoteLifecycle('+', "clFileSizeManager");
    }
    clConsole::Init();
    NoteLifecycle('+', "clConsole");
    if (clGraphicFrame::getInstance() == nullptr) {
        new clGraphicFrame();
        NoteLifecycle('+', "clGraphicFrame");
    }
    // The fonts and the fader's masks stay loaded for the whole run.
    for (int scene : {25, 62, 65}) {
        clImageResourceManager::getInstance()->loadScene(scene, false);
    }
    NoteLifecycle('+', "resident images");
    fastmath_init();
    NoteLifecycle('+', "fastmath");
}

// The operator's factory volume level, for the game and the attract loop alike.
constexpr int DEFAULT_VOLUME_LEVEL = 8;

void StartSoundSystem()
{
    if (SoundSystemHooks.startUp != nullptr) {
        SoundSystemHooks.startUp(DEFAULT_VOLUME_LEVEL, DEFAULT_VOLUME_LEVEL);
        NoteLifecycle('+', "clALBufferManager");
        NoteLifecycle('+', "clAudio");
    }
}

void StopSoundSystem()
{
    if (SoundSystemHooks.shutDown != nullptr) {
        SoundSystemHooks.shutDown();
        NoteLifecycle('-', "clAudio");
        NoteLifecycle('-', "clALBufferManager");
    }
}

void DestroyProcessObjects()
{
    delete clFileSizeManager::getInstance();
    NoteLifecycle('-', "clFileSizeManager");
    delete clFileCacheManager::getInstance();
    NoteLifecycle('-', "clFileCacheManager");
    delete clImageResourceManager::getInstance();
    NoteLifecycle('-', "clImageResourceManager");
    delete clGraphicFrame::getInstance();
    NoteLifecycle('-', "clGraphicFrame");
    clConsole::Quit();
    NoteLifecycle('-', "clConsole");
    delete clPerformanceMonitor::getInstance();
    NoteLifecycle('-', "clPerformanceMonitor");
    delete clDrawManager::getInstance();
    NoteLifecycle('-', "clDrawManager");
    StopSoundSystem();
    delete clFrameBufferObjectManager::getInstance();
    NoteLifecycle('-', "clFrameBufferObjectManager");
    delete clShaderManager::getInstance();
    NoteLifecycle('-', "clShaderManager");
    delete clSignalService::getInstance();
    NoteLifecycle('-', "clSignalService");
    clAppSystem::destroy();
    NoteLifecycle('-', "clAppSystem");
    mmDestoryTextureControler();
    NoteLifecycle('-', "mmTextureControler");
    clLog::destroy();
    NoteLifecycle('-', "clLog");
}

}  // namespace

void SetLifecycleRecorder(std::vector<std::string>* recorder) { l_lifecycle = recorder; }

bool HasHelpArgument(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "help") != nullptr) {
            return true;
        }
    }
    return false;
}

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

int AppMain(int argc, const char* const* argv, const stSeqCreatorTable& creators)
{
    if (HasHelpArgument(argc, argv)) {
        PrintUsage();
        return 0;
    }
    std::cout << "main" << std::endl;
    PrepareProcess();
    clAppSystem::create();
    NoteLifecycle('+', "clAppSystem");
    MakeSaveFolders();
    const stStartOptions options = ParseStartOptions(argc, argv);
    if (options.netUse) {
        NetworkMode = 1;
    }
    if (options.testDrive && clTestDrive::getInstance() == nullptr) {
        new clTestDrive();
        NoteLifecycle('+', "clTestDrive");
    }
    clLog::create();
    NoteLifecycle('+', "clLog");
    if (!InitSystem(options.fullScreen)) {
        return 1;
    }
    CreateProcessObjects();
    // The boot check of the I/O board: connects it when the configuration uses it.
    clSystemJ8::init(clConfig::isUseSystem());
    clSignalSystemJ8::start();
    NoteLifecycle('+', "clSignalSystemJ8");
    if (clBookKeeping::getInstance() == nullptr) {
        new clBookKeeping();
        NoteLifecycle('+', "clBookKeeping");
    }
    StartSoundSystem();

    new clSeqControl(creators);
    NoteLifecycle('+', "clSeqControl");
    clSeqControl::getInstance()->run();

    delete clSeqControl::getInstance();
    NoteLifecycle('-', "clSeqControl");
    if (clTestDrive* drive = clTestDrive::getInstance()) {
        delete drive;
        NoteLifecycle('-', "clTestDrive");
    }
    clSignalSystemJ8::stop();
    NoteLifecycle('-', "clSignalSystemJ8");
    DestroyProcessObjects();
    // Last of all: its destructor writes the operator's counts.
    delete clBookKeeping::getInstance();
    NoteLifecycle('-', "clBookKeeping");
    SDL_ShowCursor(1);
    SDL_Quit();
    return 0;
}
