/*
 * Tells a listener when a pass object is made and when it is destroyed, and answers whether that
 * pass is to be drawn. The listener and the effects switch are shared by all passes.
 */
#include "seq/race/clRacePass.h"

#include <utility>

#include "common/util/teTraceListener.h"

namespace {

using tTrace = teTraceListener<struct stRacePassTag, clRacePass::enPass, bool>;

bool l_effects_off = false;

// The passes that lay effects over the picture, rather than draw the course, the
// vehicles or the HUD.
bool IsEffect(clRacePass::enPass pass)
{
    switch (pass) {
    case clRacePass::PASS_COURSE:
    case clRacePass::PASS_OBSTACLES:
    case clRacePass::PASS_VEHICLES:
    case clRacePass::PASS_PLAYER:
    case clRacePass::PASS_GHOSTS:
    case clRacePass::PASS_TRANSLUCENT:
    case clRacePass::PASS_PRESENT:
    case clRacePass::PASS_COUNT:
        return false;
    // A pass added to the enum counts as an effect unless it is listed above.
    default:
        return true;
    }
}

}  // namespace

clRacePass::clRacePass(enPass pass) : m_pass(pass) { tTrace::tell(pass, true); }

clRacePass::~clRacePass() { tTrace::tell(m_pass, false); }

// The switch is read at each call, so it also acts on a pass already begun.
bool clRacePass::drawn() const { return !(l_effects_off && IsEffect(m_pass)); }

void clRacePass::setListener(tListener listener) { tTrace::set(std::move(listener)); }

void clRacePass::setEffectsOff(bool off) { l_effects_off = off; }
