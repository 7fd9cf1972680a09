#pragma once

#include "common/draw/clDrawManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/system/clPerformanceMonitor.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/ProgramData.h"
#include "tests/support/TempFolder.h"

// The process objects model drawing needs, in a working folder that sees the program's
// generated shaders: the texture table, the performance monitor and the draw manager.
class DrawTestScene : public GLTestContext {
protected:
    DrawTestScene() { LinkProgramData(m_work.path()); }

    void SetUp() override
    {
        GLTestContext::SetUp();
        mmCreateTextureControler();
        m_manager = new clDrawManager();
    }
    void TearDown() override
    {
        delete m_manager;
        mmDestoryTextureControler();
    }

    int counter(int slot) const { return m_monitor.count[slot].current; }

    TempWorkDir m_work;
    clPerformanceMonitor m_monitor;
    clDrawManager* m_manager = nullptr;
};
