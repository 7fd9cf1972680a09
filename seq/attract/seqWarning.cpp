/*
 * Shows two full-screen pictures one after the other, each through the same fade-in, hold and
 * fade-out in show_(), while draw() paints whichever image m_image names.
 */
#include "seq/attract/seqWarning.h"

#include "common/lua/clConfig.h"
#include "common/sprite/clImageResourceManager.h"
#include "seq/attract/AttractSteps.h"
#include "seq/util/ScreenFactory.h"

using namespace nsAttractSteps;

clSeqWarningThread::clSeqWarningThread()
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(FIRST_IMAGE, false);
        images->load(SECOND_IMAGE, false);
    }
}

void clSeqWarningThread::run(void*)
{
    show_();
    // The switch falls between one picture's fade-out and the next one's fade-in, so the change is
    // not seen; both images were loaded in the constructor.
    m_image = SECOND_IMAGE;
    show_();
}

// The current picture faded in, held and faded out.
void clSeqWarningThread::show_()
{
    FadeScreenOver(0.0f, 1.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
    for (clScreenTime time(clConfig::getSeqTimer().m_warning); time.showing(); time.count()) {
        yield();
    }
    FadeScreenOver(1.0f, 0.0f, SHORT_FADE_SECONDS, true);
    Frames(*this, SHORT_FADE_FRAMES);
}

void clSeqWarningThread::draw() { EnterFullScreenImage(m_image, 1.0f); }

clFiber* seqWarning(clFiberManager& manager) { return CreateScreen<clSeqWarningThread>(manager); }
