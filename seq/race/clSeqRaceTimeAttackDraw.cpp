// The drawing of a time-attack frame, on the main thread between two turns of the race.
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clLightControl.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceDrawTrace.h"
#include "seq/race/RaceTimeAttackPimpl.h"
#include "seq/scene/SceneDraw.h"

using namespace nsRaceSteps;

void clSeqRaceTimeAttackThread::drawObstacle()
{
    for (int type = 0; type < nsObs::MODEL_NUM; ++type) {
        drawObstacleNormal(type);
    }
    drawObstacleEx(nsObs::TYPE_ANZEN);
}

// The obstacles of one type with the type's model bound once.
void clSeqRaceTimeAttackThread::drawObstacleNormal(int type)
{
    stPimpl& p = *m_pimpl;
    clObstacleModel& model = *p.obstacleModels[static_cast<std::size_t>(type)];
    model.bind();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_OBSTACLE, type);
    for (const std::unique_ptr<clObstacle>& obstacle : p.obstacles) {
        if (obstacle->isEnabled() && obstacle->getType() == type) {
            model.draw(DrawScaled(obstacle->getPostureMatrixRef()));
        }
    }
    model.unbind();
}

// The safety figures, drawn only by the effect figure.
void clSeqRaceTimeAttackThread::drawObstacleEx(int type)
{
    stPimpl& p = *m_pimpl;
    if (type != nsObs::TYPE_ANZEN) {
        return;
    }
    for (const std::unique_ptr<clObstacle>& obstacle : p.obstacles) {
        if (obstacle->isEnabled() && obstacle->getType() == type) {
            p.obstacleFigure->setMatrix(DrawScaled(obstacle->getPostureMatrixRef()));
            p.obstacleFigure->draw();
            nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FIGURE);
        }
    }
}

// One effect pass: the player's effects, then those of the ghosts shown, none after the
// goal; then what the pass queued as translucent.
void clSeqRaceTimeAttackThread::drawEffects_(uint32_t mask)
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    p.effector->draw(mask);
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), -1);
    if (work.isUseGhost() && !work.isGoal()) {
        for (int k = 0; k < p.ghostCount(); ++k) {
            if (p.ghost(k).visible) {
                p.ghost(k).effector->draw(mask);
                nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_EFFECT, static_cast<int>(mask), k);
            }
        }
    }
    DrawAlpha();
}

void clSeqRaceTimeAttackThread::draw()
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    nsSceneDraw::BeginScene();
    for (int k = 0; k < p.ghostCount(); ++k) {
        stPimpl::stGhost& g = p.ghost(k);
        g.bike->setViewMatrix(p.view, false, g.model->getForkOffset(), g.model->getForkOffset());
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_GHOST_VIEW, k);
    }
    // The race camera's view and frustum every frame, also under the demo camera.
    p.camera->setupView();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VIEW, 0);
    if (work.isStart() && !work.isGoal()) {
        p.player->setViewMatrix(p.view, true, p.model->getForkOffset(), p.model->getForkOffset());
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VIEW, 1);
    } else {
        p.demoCamera->setView();
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_VIEW, 2);
    }
    p.camera->setFrustum();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FRUSTUM);
    ClearAlpha();
    p.map->setupLight();
    SetupGroup(LIGHT_GROUP_2);
    DrawMap(*p.map, clMap::MAP_OBJECT);
    EffectLightMaps();
    DrawMap(*p.map, clMap::MAP_ROAD);
    ClearAlpha();
    DrawMap(*p.map, clMap::MAP_ROAD_ALPHA);
    DrawMap(*p.map, clMap::MAP_OTHER_OBJECT);
    SetupGroup(LIGHT_GROUP_0);
    drawObstacle();
    DrawScreenEffect(clScreenEffect::ID_BLUR);
    EffectMapDepth();
    SetupGroup(LIGHT_GROUP_1);
    ScreenBlurAndDash();
    float headLightRate = 0.0f;
    p.effector->checkHeadLightArea(&headLightRate);
    DrawPlayer(p, headLightRate);
    drawGhost();
    SetupGroup(LIGHT_GROUP_2);
    DrawMap(*p.map, clMap::MAP_OBJECT_ALPHA);
    DrawMap(*p.map, clMap::MAP_LIGHT_WALL);
    SetupGroup(LIGHT_GROUP_0);
    DrawAlpha();
    drawEffects_(clCarEffector::ID_FIRST_PASS);
    EffectComposite();
    ScreenLinesAndGlow();
    drawEffects_(clCarEffector::ID_SECOND_PASS);
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FLIP);
    }
    p.fader->draw();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_FADER);
    p.hud->draw();
    nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_HUD);
    nsSceneDraw::PopScene();
}
