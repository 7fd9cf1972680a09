/*
 * Brings up global tables and owned objects in one fixed sequence, which is why the owned ones are
 * made and reset inside the bodies and not by member initialisation and destruction.
 */
#include "tests/support/common/GraphicFrameStack.h"

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/lua/clConfig.h"
#include "common/shader.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/system/clPerformanceMonitor.h"
#include "tests/support/common/TempFolder.h"

GraphicFrameStack::GraphicFrameStack()
{
    mmCreateTextureControler();
    clConfig::init();
    m_performance = std::make_unique<clPerformanceMonitor>();
    m_shaders = std::make_unique<clShaderManager>();
    m_frame_buffers = std::make_unique<clFrameBufferObjectManager>();
    clImageResourceManager::create(ImageFileList, IMAGE_FILE_COUNT);
    clConsole::Init();
    m_frame = std::make_unique<clGraphicFrame>();
}

GraphicFrameStack::~GraphicFrameStack()
{
    clImageResourceManager::destroy();
    // Reset by hand, because members are otherwise destroyed only after this body, when the
    // console and the texture table are already gone.
    m_frame.reset();
    clConsole::Quit();
    m_performance.reset();
    m_frame_buffers.reset();
    m_shaders.reset();
    mmDestoryTextureControler();
    // A read in an empty folder leaves every setting at its default for what runs next.
    TempWorkDir empty;
    clConfig::init();
}
