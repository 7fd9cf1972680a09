// The drawing of a time-attack frame, on the main thread between two turns of the race.
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceSinglePimpl.h"
#include "seq/race/RaceTimeAttackPimpl.h"

namespace {

// Makes light group `group` current and hands it to GL under the render matrix.
void SetupGroup(int group)
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    lights->selectGroup(group);
    GLSetRenderMatrix();
    lights->setup();
}

void ClearAlpha()
{
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->clrAlphaMesh();
    }
}

void DrawAlpha()
{
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->drawAlphaMesh();
    }
}

}  // namespace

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
        }
    }
}

// The player's bike: hidden in the rider's-seat view except while it crashes and after
// the goal.
void clSeqRaceTimeAttackThread::drawPlayer_()
{
    stPimpl& p = *m_pimpl;
    if (p.view == 1 && p.model->getWipe() == 0 && !clWorkSpace::getInstance()->isGoal()) {
        return;
    }
    const float alpha = p.player->getWipeAlpha();
    p.model->setAlpha(alpha);
    p.model->draw(alpha >= 1.0f);
}

void clSeqRaceTimeAttackThread::draw()
{
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = *clWorkSpace::getInstance();
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    for (stPimpl::stGhost& g : p.ghosts) {
        g.bike->setViewMatrix(p.view, false, g.model->getForkOffset(), g.model->getForkOffset());
    }
    p.camera->setupView();
    if (work.isStart() && !work.isGoal()) {
        p.player->setViewMatrix(p.view, true, p.model->getForkOffset(), p.model->getForkOffset());
    } else {
        p.demoCamera->setView();
    }
    p.camera->setFrustum();
    ClearAlpha();
    p.map->setupLight();
    SetupGroup(LIGHT_GROUP_2);
    p.map->draw(clMap::MAP_OBJECT);
    p.map->draw(clMap::MAP_ROAD);
    ClearAlpha();
    p.map->draw(clMap::MAP_ROAD_ALPHA);
    p.map->draw(clMap::MAP_OTHER_OBJECT);
    SetupGroup(LIGHT_GROUP_0);
    drawObstacle();
    SetupGroup(LIGHT_GROUP_1);
    drawPlayer_();
    drawGhost();
    SetupGroup(LIGHT_GROUP_2);
    p.map->draw(clMap::MAP_OBJECT_ALPHA);
    p.map->draw(clMap::MAP_LIGHT_WALL);
    SetupGroup(LIGHT_GROUP_0);
    DrawAlpha();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
    }
    p.fader->draw();
    p.hud->draw();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}
