/*
 * Compiles the wheel's lamp pattern once in the constructor, then animates and draws the wheel
 * until the leave key. The constructor borrows a light of the shared light control and the
 * destructor puts it back, so the two must stay in step. Each turn, yield updates the wheel before
 * giving up control, and draw shows it through its own view.
 */
#include "debug/clSeqDebugDelganoFerrisWheel.h"

#include "common/draw/clDrawManager.h"
#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "debug/DebugKeys.h"
#include "race/map/clFerrisWheel.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr float PROJECTION_1 = 51.288f;
constexpr float CLIP_N = 1.0f;
constexpr float CLIP_F = 80000.0f;
constexpr double LOOK_AT[3] = {11645.0, -380.0, 6000.0};
constexpr double EYE_OFFSET_X = 800.0;
constexpr double EYE_OFFSET_Z = 600.0;

// The light the wheel is shown with.
clLight WheelLight()
{
    clLight light;
    light.ambient[0] = light.ambient[1] = light.ambient[2] = 0.8f;
    light.diffuse[0] = light.diffuse[1] = light.diffuse[2] = 0.2f;
    light.position[1] = 1000.0f;
    // In OpenGL a fourth component of 1 means a light at a place, not one shining from a
    // direction.
    light.position[3] = 1.0f;
    return light;
}

// Whether the script gave a pattern worth a file: frames, spokes and lamps.
bool HasPattern(const clFerrisWheel& wheel)
{
    return wheel.getFrameCount() > 0 && wheel.getDirections() > 0 && wheel.getLamps() > 0;
}

}  // namespace

clSeqDebugDelganoFerrisWheel::clSeqDebugDelganoFerrisWheel() : m_wheel(std::make_unique<clFerrisWheel>())
{
    if (clLightControl* lights = clLightControl::getInstance()) {
        const int group = lights->m_group;
        // The old values have to be read before the lines below overwrite them, as the destructor
        // has no other source for them.
        m_saved = {group, lights->m_group_switch[group], lights->m_light_switch[group][LIGHT_0],
                   lights->m_light[group][LIGHT_0]};
        lights->m_light[group][LIGHT_0] = WheelLight();
        lights->m_group_switch[group] = true;
        lights->m_light_switch[group][LIGHT_0] = true;
    }
    // The pattern counts are looked at only after the script has loaded, and compiled runs only
    // when both checks pass.
    if (m_wheel->initFromLua() && HasPattern(*m_wheel)) {
        m_wheel->compiled();
    }
    m_view = std::make_unique<clMMVIEW>(0, 0, SCREEN_W, SCREEN_H, PROJECTION_1, CLIP_N, CLIP_F);
    m_view->setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

clSeqDebugDelganoFerrisWheel::~clSeqDebugDelganoFerrisWheel()
{
    if (clLightControl* lights = clLightControl::getInstance()) {
        // Uses the group noted at the start, since another one may be current by now.
        const int group = m_saved.group;
        lights->m_light[group][LIGHT_0] = m_saved.light;
        lights->m_group_switch[group] = m_saved.groupSwitch;
        lights->m_light_switch[group][LIGHT_0] = m_saved.lightSwitch;
    }
}

void clSeqDebugDelganoFerrisWheel::run(void*)
{
    while (!nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        yield();
    }
}

void clSeqDebugDelganoFerrisWheel::yield()
{
    m_wheel->update();
    clFiber::yield();
}

void clSeqDebugDelganoFerrisWheel::draw()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    clLightControl* lights = clLightControl::getInstance();
    // Noted before group 0 is selected, so that the end of draw can select it again.
    const int group = lights != nullptr ? lights->m_group : LIGHT_GROUP_0;
    if (lights != nullptr) {
        lights->selectGroup(LIGHT_GROUP_0);
        lights->setup();
    }
    m_view->setupView();
    // The eye is at (12445, -380, 6600), level with the target; offsets of 800 and 600 put it 1000
    // units away.
    glupackLookAt(LOOK_AT[0] + EYE_OFFSET_X, LOOK_AT[1], LOOK_AT[2] + EYE_OFFSET_Z, LOOK_AT[0], LOOK_AT[1], LOOK_AT[2],
                  0.0, 1.0, 0.0);
    m_view->setFrustum();
    m_wheel->draw();
    if (clDrawManager* draws = clDrawManager::getInstance()) {
        draws->drawAlphaMesh();
    }
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    if (lights != nullptr) {
        lights->selectGroup(group);
    }
}

clFiber* seqDebugDelganoFerrisWheel(clFiberManager& manager)
{
    return CreateScreen<clSeqDebugDelganoFerrisWheel>(manager);
}
