/*
 * Rides one bike beside a standing one to try out slipstream, collisions and the chase camera.
 * Each frame run() takes the keys first and then ride_() moves the bike, carries its hits over to
 * the standing bike, and feeds the models, the shadow, the lamps and the effects from the new
 * posture. draw() only renders that state. The camera settings and the reverse switch are file
 * variables, so they outlive the scene, while the managers the scene had to make itself are held
 * in the m_own members and end with it.
 */
#include "debug/clSeqDebugVosk.h"

#include <algorithm>

#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clLightControl.h"
#include "common/io/clInputDevice.h"
#include "debug/DebugKeys.h"
#include "effect/clCarEffector.h"
#include "effect/clCourseLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clShadow.h"
#include "effect/clShadowManager.h"
#include "race/clBikeModel.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "seq/race/RaceSteps.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/nsSeqUtil.h"

namespace {

// Button n is bit n of the mask: button 10 is 0x400 and button 5 is 0x20.
constexpr int BOOST_BIT = 0x400;
constexpr int CHOOSE_BIT = 0x800;
constexpr int BOTH_DOWN_BIT = 0x2;
constexpr int BOTH_UP_BIT = 0x8;
constexpr int ONE_DOWN_BIT = 0x4;
constexpr int ONE_UP_BIT = 0x1;
constexpr int FURTHER_BIT = 0x80;
constexpr int NEARER_BIT = 0x40;
constexpr int REVERSE_BIT = 0x20;
constexpr float STEP = 0.1f;
constexpr float VIEW_ANGLE = 45.0f;
constexpr float START_HEADING = 103.61f;
// Wheel turn per frame for each km/h: at 200 km/h the tyres turn by 0.6 a frame.
constexpr float TIRE_PER_KMH = 0.003f;
constexpr float HANDLE_SHARE = 0.5f;
constexpr uint32_t ALL_EFFECTS = 0x1FF;

// Kept from one ride to the next within the process.
int l_camera_pos = 0;
// Both arrays are indexed by l_camera_pos and hold running totals of the steps, not single steps.
float l_height[2] = {};
float l_distance[2] = {};
bool l_reverse = false;

// Light 0 of `group`, switched on with the group's lighting.
void Light(int group, float ambient, float diffuse)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    lights->selectGroup(group);
    clLight& light = lights->m_light[group][LIGHT_0];
    // Back to the defaults first, so that nothing an earlier scene set on this light stays in the
    // fields not written below.
    light = clLight{};
    std::fill_n(light.ambient, 3, ambient);
    std::fill_n(light.diffuse, 3, diffuse);
    light.position[1] = 200.0f;
    light.position[2] = 0.0f;
    light.position[3] = 1.0f;
    lights->m_light_switch[group][LIGHT_0] = true;
    lights->m_group_switch[group] = true;
}

}  // namespace

int clSeqDebugVosk::getCameraPos() { return l_camera_pos; }

// The work space must exist before the scene is made: the course comes from it and it is given the
// player's bike. The shadow manager is set up before the shadow is registered, and both models
// exist before the shadow and the effector take their pointers.
clSeqDebugVosk::clSeqDebugVosk()
    : m_view(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, VIEW_ANGLE, nsRaceSteps::NEAR_CLIP, nsRaceSteps::FAR_CLIP),
      m_ridden(std::make_unique<clBikeModel>(0, 1, false, true, 0, false, false)),
      m_standing(std::make_unique<clBikeModel>(0, 1, false, true, 0, false, false))
{
    clWorkSpace& work = *clWorkSpace::getInstance();
    const clEffCourseType course = work.getCourse();
    m_player = std::make_unique<clPlayerBike>(START_X, START_Z, START_HEADING, 0);
    m_course = std::make_unique<clDrawObject>(course.getModel(), false, true, false);
    clGroundColl::setGround(course.getGrd(), nullptr);
    Light(LIGHT_GROUP_0, 0.8f, 0.2f);
    Light(LIGHT_GROUP_1, 0.3f, 0.1f);
    work.setPlayer(m_player.get());
    m_own_shadows = nsSceneDraw::NewShadowManager(nsRaceSteps::SHADOW_SIZE, true);
    m_shadow = nsRaceSteps::Registered(std::make_unique<clShadow>(m_ridden.get(), true, false));
    // Made only when there is none; otherwise m_own_effects stays null and its reset in the
    // destructor does nothing.
    if (clEffectManager::getInstance() == nullptr) {
        m_own_effects = std::make_unique<clEffectManager>(course, true);
    }
    m_effector = nsRaceSteps::MakeEffector(m_ridden.get(), stCarEffectorParam::OWNER_PLAYER, 0, -1);
    m_lamps = std::make_unique<clCourseLightManager>();
}

// The shadow and the effector were made with a pointer to the ridden model, so they go before it.
// The managers go last, after the things that were set up while they existed.
clSeqDebugVosk::~clSeqDebugVosk()
{
    m_shadow.reset();
    m_lamps.reset();
    m_effector.reset();
    m_course.reset();
    m_ridden.reset();
    m_standing.reset();
    // Cleared only while it still points at this scene's bike, so that a player set by another
    // scene is kept.
    if (clWorkSpace* work = clWorkSpace::getInstance(); work != nullptr && work->getPlayer() == m_player.get()) {
        work->setPlayer(nullptr);
    }
    m_player.reset();
    m_own_shadows.reset();
    m_own_effects.reset();
    clGroundColl::setGround(nullptr, nullptr);
}

void clSeqDebugVosk::run(void*)
{
    while (keys_()) {
        ride_();
        yield();
    }
    nsDebugKeys::backToTop();
}

// This frame's keys; false when the scene is to end.
bool clSeqDebugVosk::keys_()
{
    using nsDebugKeys::held;
    using nsDebugKeys::pressed;
    // Leaving comes first, so no other key of the same frame changes the kept settings.
    if (pressed(nsDebugKeys::LEAVE)) {
        return false;
    }
    if (pressed(BOOST_BIT)) {
        m_player->sripStreameHitBurning();
    }
    if (pressed(CHOOSE_BIT)) {
        l_camera_pos = l_camera_pos + 1 < 2 ? l_camera_pos + 1 : 0;
    }
    // Adds the same step to both heights, which keeps their difference. A held key acts every
    // frame: 30 frames give 3.0. With both keys held the two steps cancel out.
    for (const auto& [bit, step] : {std::pair{BOTH_DOWN_BIT, -STEP}, std::pair{BOTH_UP_BIT, STEP}}) {
        if (held(bit)) {
            l_height[1] += step;
            l_height[0] += step;
            m_player->db_cameray_d(l_height[0], l_height[1]);
        }
    }
    // Changes the chosen setting alone; with l_camera_pos at 1, l_height[0] stays as it is.
    for (const auto& [bit, step] : {std::pair{ONE_DOWN_BIT, -STEP}, std::pair{ONE_UP_BIT, STEP}}) {
        if (held(bit)) {
            l_height[l_camera_pos] += step;
            m_player->db_cameray(l_camera_pos, l_height[l_camera_pos]);
        }
    }
    for (const auto& [bit, step] : {std::pair{FURTHER_BIT, STEP}, std::pair{NEARER_BIT, -STEP}}) {
        if (held(bit)) {
            l_distance[l_camera_pos] += step;
            m_player->db_cameraz(l_camera_pos, l_distance[l_camera_pos]);
        }
    }
    if (pressed(REVERSE_BIT)) {
        l_reverse = !l_reverse;
    }
    return true;
}

void clSeqDebugVosk::ride_()
{
    clPlayerBike& bike = *m_player;
    bike.setback(l_reverse);
    const clInputDevice* input = clInputDevice::getInstance();
    // Without an input device the bike still updates, with all controls at zero. Throttle and
    // brake are cut off below zero, while steering keeps its sign.
    const float steer = input != nullptr ? input->getHandle() : 0.0f;
    const float accel = std::max(input != nullptr ? input->getAccel() : 0.0f, 0.0f);
    const float brake = std::max(input != nullptr ? input->getBrake() : 0.0f, 0.0f);
    bike.update(steer, accel, brake, true, false, false, false, 0.0f, 0, false, false);
    m_ridden->m_matrix = nsRaceSteps::DrawScaled(bike.getPostureMatrix());
    // Starts at zero, so a frame in which no force is written leaves the standing bike where it
    // is.
    stVector3 push{};
    bike.gethitAddForce(&push);
    m_standing_x += push.x;
    m_standing_z += push.z;
    // The standing bike has no ground test of its own: it takes the height of the ridden bike, and
    // so rises and sinks with it on a slope.
    m_standing_y = bike.getPostureMatrix().m[13];
    // Elements 12 to 14 hold the translation. Starting from identity keeps the standing bike
    // unturned, however it is pushed.
    m_standing->m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    m_standing->m_matrix.m[12] = m_standing_x;
    m_standing->m_matrix.m[13] = m_standing_y;
    m_standing->m_matrix.m[14] = m_standing_z;
    // The slipstream target follows the pushed bike; bike.update() has already run, so the new
    // place counts from the next frame.
    bike.setSripStreamTrans(m_standing_x, m_standing_z);
    const float kmh = bike.getSpeed();
    m_ridden->rotateFrontTire(-kmh * TIRE_PER_KMH);
    m_ridden->rotateRearTire(-kmh * TIRE_PER_KMH);
    // Half the steering with its sign turned: a steer of 0.4 sets the handle to -0.2.
    m_ridden->setHandleAngle(-bike.getSteer() * HANDLE_SHARE);
    m_ridden->setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                         bike.getSripStreamLevel(), bike.get_tiltRad(), 1.0f);
    nsRaceSteps::FollowModel(*m_shadow, *m_ridden);
    // The course lamps nearest the bike cast its shadow; the scene's own light groups stay.
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        const clMatrix& at = bike.getPostureMatrix();
        effects->setupLighting(LIGHT_GROUP_MAX, {at.m[12], at.m[13], at.m[14]});
    }
    m_lamps->update();
    m_effector->setInput(accel, brake);
    m_effector->update();
    nsRaceSteps::FeedTrails(bike);
}

void clSeqDebugVosk::draw()
{
    // The view sets the projection too: both stacks go back as they were.
    nsSceneDraw::BeginScene();
    m_view.setupView();
    m_player->setViewMatrix(0, true, 0.0f, 0.0f);
    m_view.setFrustum();
    nsSceneDraw::ShadowMaps();
    nsRaceSteps::ClearAlpha();
    // The course is drawn under group 0, with ambient light 0.8, and the bikes under the darker
    // group 1, with 0.3. The group must be switched between the two.
    nsSeqUtil::SetupGroup(LIGHT_GROUP_0);
    m_course->draw(false, true, 0.0f, 0.0f);
    // The shadow laid over the road.
    nsSceneDraw::LightMaps();
    nsSceneDraw::LightFlips();
    nsSeqUtil::SetupGroup(LIGHT_GROUP_1);
    // Drawn after the light maps, which are meant for the road already on the screen.
    m_ridden->draw(true);
    m_standing->draw(true);
    m_lamps->draw();
    m_effector->draw(ALL_EFFECTS);
    m_player->linedraw();
    // Closes what ClearAlpha() opened above, so it has to follow the models, lamps and effects.
    nsRaceSteps::DrawAlpha();
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        effects->draw();
    }
    nsSceneDraw::PopScene();
}

clFiber* seqDebugVosk(clFiberManager& manager) { return CreateScreen<clSeqDebugVosk>(manager); }
