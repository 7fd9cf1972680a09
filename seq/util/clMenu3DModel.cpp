/*
 * Builds a course's map, line camera, lights and effects, then moves and draws them each frame.
 * init() must run before update() and draw(), which use the map and the camera without a test. The
 * effect objects are reached through their global instances, so those made elsewhere are drawn
 * just like those made here.
 */
#include "seq/util/clMenu3DModel.h"

#include <algorithm>

#include "common/draw/clDrawManager.h"
#include "common/gl/ScreenSize.h"
#include "common/lua/clLuaObject.h"
#include "common/system/clSoundService.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "race/camera/clLineCamera.h"
#include "race/map/clMap.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/nsSeqUtil.h"

namespace {

constexpr float VIEW_ANGLE = 45.0f;
constexpr float VIEW_NEAR = 1.0f;
constexpr float VIEW_FAR = 80000.0f;
constexpr float CAMERA_ANGLE = 40.0f;
constexpr float CAMERA_NEAR = 20.0f;

// Lets update() copy a vector into an array by index; any index other than 0 and 1 gives z.
float Vector(const stVector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

clMenu3DModel::clMenu3DModel()
    : clMenu3DBase(clMMVIEW(0, 0, SCREEN_W, SCREEN_H, VIEW_ANGLE, VIEW_NEAR, VIEW_FAR), LIGHT_GROUP_0)
{
}

clMenu3DModel::~clMenu3DModel() = default;

void clMenu3DModel::init(int course)
{
    // Clamped once at the top, so that effects, map, camera and script all get the same course: 7
    // becomes 4, -1 becomes 0.
    course = std::clamp(course, 0, 4);
    if (clEffectManager::getInstance() == nullptr) {
        m_effect_manager = std::make_unique<clEffectManager>(course, true);
    }
    // An existing screen effect is used as it stands; init for this course runs only on one made
    // here.
    if (clScreenEffect::getInstance() == nullptr) {
        m_screen_effect = std::make_unique<clScreenEffect>();
        m_screen_effect->init(course);
    }
    if (clSoundService* sound = clSoundService::getInstance()) {
        sound->update();
    }
    m_map = std::make_unique<clMap>(course, false);
    m_camera = std::make_unique<clLineCamera>(0, 0, SCREEN_W, SCREEN_H, CAMERA_ANGLE, CAMERA_NEAR, VIEW_FAR, course);

    clLuaObject lua;
    lua.load(SCRIPT);
    float angle = 0.0f;
    float eye[3] = {};
    float target[3] = {};
    // When the script fails to load, the reads are skipped and the angle and both points stay
    // zero.
    if (!lua.isFailed()) {
        GetLuaFloat<1>(lua, "GetCameraProjection", course, &angle);
        GetLuaFloat<3>(lua, "GetCameraPosition", course, eye);
        GetLuaFloat<3>(lua, "GetCameraView", course, target);
    }
    m_view.setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_view.setProjection(angle);
    // Holds only until the first update(), which rebuilds the matrix from the line camera. The
    // projection angle set above is not touched there.
    m_view_matrix = nsMenuUtil::LookAt(eye, target);

    m_map->setupLight();
    if (clLightControl* lights = clLightControl::getInstance()) {
        // Group 2 is the one draw() sets up for the scenery.
        lights->selectGroup(LIGHT_GROUP_2);
        lights->m_group_switch[LIGHT_GROUP_2] = true;
        lights->setup();
    }
}

void clMenu3DModel::update()
{
    // The camera moves first so that the matrix below uses this frame's eye and gaze; the other
    // way round it would trail by a frame.
    m_camera->update();
    float eye[3];
    float gaze[3];
    for (int i = 0; i < 3; ++i) {
        eye[i] = Vector(m_camera->getEye(), i);
        gaze[i] = Vector(m_camera->getGaze(), i);
    }
    m_view_matrix = nsMenuUtil::LookAt(eye, gaze);
    m_map->update(clMap::MAP_ALL);
}

void clMenu3DModel::draw()
{
    nsSceneDraw::BeginScene();
    m_view.setupView();
    nsSeqUtil::SetupGroup(m_group);
    m_camera->setView();
    m_map->setupLight();
    nsSeqUtil::SetupGroup(LIGHT_GROUP_2);
    // The solid objects and the road go in before the alpha parts, since blending needs what lies
    // behind to be drawn already.
    m_map->draw(clMap::MAP_OBJECT);
    m_map->draw(clMap::MAP_ROAD);
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager != nullptr) {
        // Clearing stays ahead of the alpha road and drawAlphaMesh stays after the alpha objects,
        // so the two calls enclose the alpha passes of this frame.
        manager->clrAlphaMesh();
    }
    m_map->draw(clMap::MAP_ROAD_ALPHA);
    m_map->draw(clMap::MAP_OTHER_OBJECT);
    m_map->draw(clMap::MAP_LIGHT_WALL);
    if (clScreenEffect* effect = clScreenEffect::getInstance()) {
        effect->flipBlur();
    }
    m_map->draw(clMap::MAP_OBJECT_ALPHA);
    if (manager != nullptr) {
        manager->drawAlphaMesh();
    }
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        effects->flipDepth();
        effects->draw();
    }
    if (clScreenEffect* effect = clScreenEffect::getInstance()) {
        effect->drawHDR(clScreenEffect::HDR_MENU);
    }
    // Closes the scene opened by BeginScene; an early return added above would leave the two
    // unpaired.
    nsSceneDraw::PopScene();
}
