#pragma once

#include <cmath>

#include "common/draw/clDrawManager.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/system/clPerformanceMonitor.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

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
        GLTestContext::TearDown();
    }

    int counter(int slot) const { return m_monitor.count[slot].current; }

    static constexpr float PIXELS_PER_UNIT = 100.0f;

    // A 1360 × 768 orthographic view of 100 pixels per unit with the origin in the
    // middle, no culling view and no lighting, cleared to black.
    static void setUpFlatView()
    {
        clMMVIEW::active = nullptr;
        glViewport(0, 0, 1360, 768);
        glClearColor(0, 0, 0, 1);
        glDisable(GL_LIGHTING);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glpackOrtho(-6.8, 6.8, -3.84, 3.84, -10.0, 10.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        clear();
    }
    static void clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }
    // True when the flat view's pixel at (x, y) units is not black.
    static bool covered(float x, float y)
    {
        const int up = 384 + static_cast<int>(std::lround(y * PIXELS_PER_UNIT));
        const stPicture::tRGBA pixel =
            ReadScreenRegion(680 + static_cast<int>(std::lround(x * PIXELS_PER_UNIT)), 767 - up, 1, 1).at(0, 0);
        return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0;
    }

    TempWorkDir m_work;
    clPerformanceMonitor m_monitor;
    clDrawManager* m_manager = nullptr;
};
