/*
 * Creates the shared objects that drawing a graphic frame uses and deletes them again when the
 * stack ends. Settings are read from the working directory, so a test enters its fixture folder
 * before building one.
 */
#include "tests/support/GraphicFrameStack.h"

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/lua/clConfig.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clPerformanceMonitor.h"
#include "tests/support/TempFolder.h"

GraphicFrameStack::GraphicFrameStack()
{
    mmCreateTextureControler();
    clConfig::init();
    // The pointer is not kept; the destructor finds the object again through getInstance.
    new clPerformanceMonitor();
    new clShaderManager();
    new clFrameBufferObjectManager();
    clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    clConsole::Init();
    new clGraphicFrame();
}

GraphicFrameStack::~GraphicFrameStack()
{
    delete clImageResourceManager::getInstance();
    delete clGraphicFrame::getInstance();
    clConsole::Quit();
    delete clPerformanceMonitor::getInstance();
    delete clFrameBufferObjectManager::getInstance();
    delete clShaderManager::getInstance();
    mmDestoryTextureControler();
    // A read in an empty folder leaves every setting at its default for what runs next.
    TempWorkDir empty;
    // Must run while `empty` lives, as its end restores the previous folder.
    clConfig::init();
}
