// The line maker's player step and its drawing, with the lines over the road.
#include <GL/gl.h>

#include "audio/SndInterface.h"
#include "common/gl/glpack.h"
#include "race/clLap.h"
#include "race/coll/clGroundColl.h"
#include "tools/LineMakePimpl.h"
#include "tools/RideScene.h"

namespace {

using namespace nsRaceSteps;

constexpr float OBSTACLE_SHARE = 0.2f;
constexpr float TILT_SHARE = 0.7f;
constexpr float HIT_MARK_SCALE = 4.0f;
constexpr int CRASH_VOICE = 12;
constexpr float LINE_WIDTH = 5.0f;
constexpr float LINE_LIFT = 10.0f;

struct stColour {
    float r, g, b;
};
constexpr stColour WHITE = {1.0f, 1.0f, 1.0f};
constexpr stColour YELLOW = {1.0f, 1.0f, 0.0f};
// Finished lines by their place; later ones cyan.
constexpr stColour LINE_COLOUR[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 1.0f}};

clVector3d Vec3d(const stVector3& v) { return {v.x, v.y, v.z}; }

// A strip of the line's points lifted above the ground under them, unlit and untextured.
void DrawStrip(const tLineFileLine& line, const stColour& colour)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(LINE_WIDTH);
    glColor4f(colour.r, colour.g, colour.b, 1.0f);
    glpackBegin(GL_LINE_STRIP);
    for (const stLineFilePoint& point : line) {
        const stVector3 at = {point.x, 0.0f, point.z};
        float height = 0.0f;
        stVector3 normal{};
        clGroundColl::chkPoint2(&at, &height, &normal);
        glVertex3f(point.x, height + LINE_LIFT, point.z);
    }
    glEnd();
    glPopAttrib();
}

}  // namespace

void clSeqLineMake::updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c)
{
    stPimpl& p = *m_pimpl;
    clPlayerBike& bike = *p.player;
    clBikeModel& model = *p.model;
    bike.update(steer, accel, brake, true, a, b, c, 0.0f, 0, false, false);
    const clMatrix& at = bike.getPostureMatrix();
    for (std::unique_ptr<clObstacle>& obstacle : p.obstacles) {
        if (obstacle->isEnabled() &&
            obstacle->chkCollisionWithCar(&at, bike.getHitData(), bike.getSpeed(), Vec3d(bike.getForce()),
                                          clLap::getPoint(p.runner), OBSTACLE_SHARE, true, 0)) {
            stVector3 force{}, revise{};
            clObstacle::getHitAddForce(&force, &revise);
            bike.setImpactPower(force, nullptr);
            bike.setImpactRevise(revise);
        }
    }
    bike.hitMove();
    const bool wipe = PoseModel(model, bike, steer);
    const float kmh = bike.getSpeed();
    const bool crash = bike.checkCrash();
    bike.setWipe(wipe, static_cast<float>(model.getWipeCount()), WIPE_KIND);
    model.setHit(!crash && bike.checkHit(), bike.checkHitLeft(), true);
    model.setBurningTurn(bike.getBurningturnCount() > p.burningCount, false, false, false);
    p.burningCount = bike.getBurningturnCount();
    model.setWipe(crash, Vec3d(bike.getCrashVector()), Vec3d(bike.getForce()));
    if (crash) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(CRASH_VOICE));
    }
    model.m_straight = !bike.checkCurve();
    model.setupRider(kmh, bike.getMaxSpeed(), bike.getBurningtrunLevel(), bike.getBurningturnCount(),
                     bike.getSripStreamLevel(), bike.get_tiltRad() * TILT_SHARE, 1.0f);
    clLap::setPos(p.runner, at.m[12], at.m[13], at.m[14]);
    PlayerLight(model.m_matrix);
    CourseLights(at);
    clCarEffector& effects = *p.effector;
    const nsSystem::nsMath::clMatrix44f posture = nsSystem::nsMath::clMatrix44f::from(at.m);
    const stVector3& force = bike.getForce();
    const clVector3f push = {force.x, force.y, force.z};
    HitMark(effects, bike, posture, push, HIT_MARK_SCALE);
    effects.setup(clCarEffector::stUpdateParam(bike, model));
    effects.setInput(accel, brake);
    BikeSparks(effects, bike, model, posture, push);
    FeedScreenEffect(bike, false);
    effects.update();
}

void clSeqLineMake::draw()
{
    stPimpl& p = *m_pimpl;
    nsRideScene::Draw(
        p, *p.effector, [] {}, [this] { drawLine(); });
}

// Every finished line (the one selected for erasing white), then the trace in yellow.
void clSeqLineMake::drawLine()
{
    const clLineTracer& tracer = *m_pimpl->tracer;
    const std::vector<tLineFileLine>& lines = tracer.getLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool selected = static_cast<int>(i) == tracer.getSelection();
        DrawStrip(lines[i], selected ? WHITE : LINE_COLOUR[std::min<std::size_t>(i, 3)]);
    }
    DrawStrip(tracer.getTrace(), YELLOW);
}
