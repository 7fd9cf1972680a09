/*
 * Steps and draws a single model while the screen runs: run checks the leave key and updates the
 * model, and draw renders it from a camera that stays put.
 */
#include "debug/clRigidBodyTest.h"

#include "common/draw/clDrawObject.h"
#include "common/gl/ScreenSize.h"
#include "debug/DebugKeys.h"
#include "debug/TestSceneDraw.h"
#include "debug/clSeqDebugCalvetti.h"

clRigidBodyTest::clRigidBodyTest()
    : m_view(0, 0, SCREEN_W, SCREEN_H, 45.0f, CLIP_N, CLIP_F),
      m_model(std::make_unique<clDrawObject>("Cone_org.bin", false, true, false))
{
    m_view.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
}

clRigidBodyTest::~clRigidBodyTest() = default;

void clRigidBodyTest::run()
{
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        // Returns at once, so the model is not stepped in the frame that asks for the menu.
        clSeqDebugCalvetti::backToMenu();
        return;
    }
    m_model->update();
}

void clRigidBodyTest::draw()
{
    const float eye[3] = {0.0f, 100.0f, 100.0f};
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    DrawTestScene(m_view, eye, centre, up, false, [this] { m_model->draw(true, true, 0.0f, 0.0f); });
}
