/*
 * Keeps one 3D model per course and draws the current one, turning, for the course select. The
 * constructor loads the models, measures their boxes and reads speed, tilts and cameras from the
 * script; `setCourse` then aims the view and `update` advances the turn. `draw` and `getRegion`
 * build the same view and turn through two shared helpers, so the reported region matches what is
 * drawn.
 */
#include "seq/clMenu3DCourse.h"

#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMaterial.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"

clMenu3DCourse::clMenu3DCourse() : clMenu3DBase(clMMVIEW(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, 45.0f, 1.0f, 80000.0f), LIGHT_GROUP_1)
{
    for (int course = 0; course < 5; ++course) {
        m_models[course] = std::make_unique<clDrawObject>(ModelFile[course], false, true, false);
        // `getMaterial` returning null ends the loop. With NOTEQUAL against 0, the alpha test
        // rejects only fully transparent pixels.
        for (int i = 0; clDrawMaterial* material = m_models[course]->getMaterial(i); ++i) {
            material->m_alpha_func = GL_NOTEQUAL;
            material->m_alpha_ref = 0.0f;
        }
        m_boxes[course] = nsMenuUtil::ModelBox(*m_models[course]);
    }
    nsMenuUtil::Setup3DParam(LuaFile, m_group, &m_view, &m_view_matrix);
    readScript_();
}

clMenu3DCourse::~clMenu3DCourse() = default;

void clMenu3DCourse::readScript_()
{
    clLuaObject lua;
    lua.load(LuaFile);
    // If the script fails to load, the speed, tilts and cameras stay at zero, so the model doesn't
    // turn.
    if (lua.isFailed()) {
        return;
    }
    GetLuaFloat<1>(lua, "GetRotSpeed", &m_speed);
    for (int course = 0; course < 5; ++course) {
        GetLuaFloat<3>(lua, "GetModelRotate", course, m_rotate[course]);
        GetLuaFloat<3>(lua, "GetCourseCameraPos", course, m_eye[course]);
        GetLuaFloat<3>(lua, "GetCourseCameraView", course, m_target[course]);
    }
}

void clMenu3DCourse::setCourse(int course)
{
    m_view_matrix = nsMenuUtil::LookAt(m_eye[course], m_target[course]);
    m_course = course;
}

// Only the current model's animation advances; the others hold theirs until chosen.
void clMenu3DCourse::update()
{
    m_angle += m_speed;
    m_models[m_course]->update();
}

// Leaves one extra matrix on each stack, which the caller must pop. Both callers also save the
// viewport beforehand and restore it afterwards.
void clMenu3DCourse::setupView_()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    m_view.setupView();
    glpackMultMatrixf(m_view_matrix.m);
    m_view.setFrustum();
}

// GL applies the last rotation to the vertices first: x, then z, then y. The script's tilt thus
// comes before the spin, which stays about the vertical axis.
void clMenu3DCourse::turnModel_()
{
    const float* rotate = m_rotate[m_course];
    glpackRotatef(rotate[1] + m_angle, 0.0f, 1.0f, 0.0f);
    glpackRotatef(rotate[2], 0.0f, 0.0f, 1.0f);
    glpackRotatef(rotate[0], 1.0f, 0.0f, 0.0f);
}

stMenu3DRegion clMenu3DCourse::getRegion()
{
    clDrawObject& model = *m_models[m_course];
    if (model.m_billboard) {
        // Turned to face the eye whatever the turn: it may be anywhere.
        return {};
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    setupView_();
    turnModel_();
    glpackMultMatrixf(model.getMatrix()->m);
    const stMenu3DRegion region = nsMenuUtil::ViewportRegion(m_boxes[m_course]);
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return region;
}

void clMenu3DCourse::draw()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    setupView_();
    // Lights are set up while the modelview matrix holds only the camera. GL transforms a light's
    // position by the matrix current at that moment, so after `turnModel_` the lights would spin
    // with the model.
    if (clLightControl* lights = clLightControl::getInstance()) {
        lights->selectGroup(m_group);
        lights->setup();
    }
    glViewport(0, 0, m_width, m_height);
    glpackPushMatrix();
    turnModel_();
    m_models[m_course]->draw(true, true, 0.0f, 0.0f);
    glpackPopMatrix();
    // Runs with the model's turn popped but the camera still in place.
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->drawAlphaMesh();
    }
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}
