/*
 * Gives the screens free functions over the fader, menu input, lamps and work space. Each call
 * looks its object up again and keeps no pointer, so a device may come or go between two frames. A
 * missing object turns an action into nothing and a query into a neutral value.
 */
#include "seq/util/ScreenSteps.h"

#include "common/draw/clGraphicFrame.h"
#include "common/io/clInputBits.h"
#include "common/io/clLampSwitch.h"
#include "common/io/clMenuInput.h"
#include "common/sprite/clFader.h"
#include "race/clWorkSpace.h"
#include "seq/util/MenuSprite.h"

namespace {

// Null covers both a missing graphic frame and a frame without a fader, so callers need one test.
clFader* ScreenFader()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getFader() : nullptr;
}

}  // namespace

void FadeScreen(float from, float to, float seconds)
{
    if (clFader* fader = ScreenFader()) {
        fader->setFade(from, to, seconds, true);
    }
}

float ScreenFade()
{
    const clFader* fader = ScreenFader();
    return fader != nullptr ? fader->getFade() : 0.0f;
}

void EnableMenuInput(bool on)
{
    if (clMenuInput* input = clMenuInput::getInstance()) {
        input->setEnable(on);
    }
}

int MenuCursorMove()
{
    const clMenuInput* input = clMenuInput::getInstance();
    return input != nullptr ? input->getMoveCursor() : 0;
}

bool MenuStartPressed()
{
    const clMenuInput* input = clMenuInput::getInstance();
    return input != nullptr && input->chkSW(nsInputBit::VIEW_CHANGE);
}

void LampSelect()
{
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->select(true);
    }
}

void LampViewOn()
{
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->startViewLamp();
    }
}

void LampViewOff()
{
    if (clLampSwitch* lamps = clLampSwitch::getInstance()) {
        lamps->endViewLamp();
    }
}

int PlayerBike()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    // The fallback 0 and the stored type both pass through MenuTableIndex, so callers can index a
    // bike table with the result directly.
    return MenuTableIndex(work != nullptr ? static_cast<int>(work->getBikeType()) : 0);
}
