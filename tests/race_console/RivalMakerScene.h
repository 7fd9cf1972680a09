#pragma once

#include <memory>

#include "common/gl/glpack.h"
#include "race/clWorkSpace.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/race_console/RunnerField.h"

// The HUD's process objects over the HUD's animations and pictures, a single race on a
// round course with the player's bike at the origin facing +z, and a chase view from
// just behind it looking the same way.
class RivalMakerScene : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteRaceConsoleAnimations(m_dir.path());
        WriteRaceConsoleImages(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
        m_field = std::make_unique<clRunnerField>(m_dir.path(), m_work);
        m_field->setPlayer(0.0f, 0.0f, 0.0f);
    }
    void TearDown() override
    {
        m_field.reset();
        m_stack.reset();
    }

    // A 60° view from the origin along +z, the window's framebuffer cleared to `grey`.
    static void ChaseView(float grey)
    {
        glViewport(0, 0, 1360, 768);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        glupackPerspective(60.0, 1360.0 / 768.0, 1.0, 5000.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glpackRotatef(180.0f, 0.0f, 1.0f, 0.0f);
        glClearColor(grey, grey, grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    std::unique_ptr<GraphicFrameStack> m_stack;
    std::unique_ptr<clRunnerField> m_field;
};
