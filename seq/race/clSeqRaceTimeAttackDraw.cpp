// The drawing of a time-attack frame, on the main thread between two turns of the race.
#include "common/gl/clLightControl.h"
#include "race/clWorkSpace.h"
#include "seq/race/RaceDrawTrace.h"
#include "seq/race/RaceTimeAttackPimpl.h"
#include "seq/scene/SceneDraw.h"

using namespace nsRaceSteps;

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
    nsSceneDraw::BeginScene();
    for (int k = 0; k < p.ghostCount(); ++k) {
        stPimpl::stGhost& g = p.ghost(k);
        g.bike->setViewMatrix(p.view, false, g.model->getForkOffset(), g.model->getForkOffset());
        nsRaceDrawTrace::Tell(nsRaceDrawTrace::STEP_GHOST_VIEW, k);
    }
    // The race camera's view and frustum every frame, also under the demo camera.
    SetupRaceView(p);
    DrawCourseOpaque(p);
    SetupGroup(LIGHT_GROUP_1);
    ScreenBlurAndDash(p.lightCuts);
    // The ghosts are drawn in the player's light too; it has no light of its own here.
    InBeamLight(*p.effector, nullptr, [this, &p] {
        DrawPlayer(p);
        drawGhost();
    });
    FinishPicture(p, [this](uint32_t mask) { drawEffects_(mask); });
    nsSceneDraw::PopScene();
}
