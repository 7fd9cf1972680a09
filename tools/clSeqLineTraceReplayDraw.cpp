// The line replay's picture: the camera round the focused rival (or the developer's bike),
// the rivals, and the measure's texts.
#include "common/gl/clLightControl.h"
#include "race/clWorkSpace.h"
#include "tools/LineReplayPimpl.h"
#include "tools/RideScene.h"

using namespace nsRaceSteps;

// Every rival under light group 1: the focused one always, the others where they can be
// seen, each with its shadow; the focused one's debug view with debug drawing on.
void clSeqLineTraceReplay::drawRivals_()
{
    stPimpl& p = *m_pimpl;
    SetupGroup(LIGHT_GROUP_1);
    for (std::size_t i = 0; i < p.rivals.size(); ++i) {
        stPimpl::stRival& r = p.rivals[i];
        const bool focused = static_cast<int>(i) == p.focus;
        const bool shown = focused || r.enemy->canDraw();
        r.shadow->m_enable = shown;
        if (!shown) {
            continue;
        }
        r.model->draw(true);
        if (focused && p.debugDraw) {
            r.enemy->drawDebug();
        }
    }
}

void clSeqLineTraceReplay::draw()
{
    stPimpl& p = *m_pimpl;
    nsRideScene::stDrawHooks hooks;
    if (p.followFocus && p.focus >= 0) {
        hooks.view = [this] { setupCamera_(); };
    }
    hooks.afterPlayer = [this] { drawRivals_(); };
    nsRideScene::Draw(p, *p.effector, hooks);
    p.liveFont.draw();
    p.logFont.draw();
}
