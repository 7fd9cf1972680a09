// The flow with the graphic frame's fader: a credit taken during an attract screen fades
// the picture out over 10 frames before the screen is ended.
#include "seq/flow/clSeqMainThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/io/clCoin.h"
#include "common/sprite/clFader.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/seq/FlowHarness.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

class FlowFadeTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        PrepareScreenFolder(m_dir.path());
    }
    TempWorkDir m_dir;
};

}  // namespace

TEST_F(FlowFadeTest, ACreditFadesTheAttractScreenOutOverTenFrames)
{
    FlowHarness flow(true);
    flow.coin().setCost(clCoin::COST_START, 1);
    stChildScript attract;
    attract.frames = 300;
    attract.causes = {{2, stChildScript::CREDIT}};
    stChildScript shortAttract;
    flow.script("seqAttract", shortAttract);
    flow.script("seqAttract", attract);
    clFader& fader = *clGraphicFrame::getInstance()->getFader();
    fader.setFade(1.0f, 1.0f, 0.0f, true);
    flow.start();
    flow.runUntil([&] { return flow.created().size() == 9; });
    ASSERT_EQ(flow.created().back().name, "seqAttract");
    std::vector<float> fades;
    flow.runUntil([&] {
        fades.push_back(fader.getFade());
        return flow.created().back().name == "seqModeSelect";
    });
    // The frames between the clear picture and black, as the fade steps down.
    int fading = 0;
    for (float fade : fades) {
        fading += fade > 0.0f && fade < 1.0f ? 1 : 0;
    }
    EXPECT_EQ(fading, 9) << "ten steps: nine between clear and black";
    EXPECT_EQ(fades.back(), 0.0f);
}
