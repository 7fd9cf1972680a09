// The developer menus' spare screens: the story picture with its time and START, the
// battle bonus placeholder's bounded wait for the field, and the bonus play placeholder.
#include <gtest/gtest.h>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "seq/bonus/seqDispBonus.h"
#include "seq/bonus/seqDispBonusPlay.h"
#include "seq/bonus/seqDispStory.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"

namespace {

using tStory = clSeqDispStoryThread;
using tBonus = clSeqDispBonusThread;

class SpareScreenTest : public UnrasterisedScreenTest {};

}  // namespace

TEST_F(SpareScreenTest, TheStoryShowsTheBikesPictureForTenSecondsOrUntilStart)
{
    {
        ScreenHarness& h = start({});
        h.setDrawEvery(30);
        h.work().setBikeType(1);
        auto& story = *static_cast<tStory*>(seqDispStory(h.manager()));
        // Bike type 1 must be set before the screen is created: both replacement images, 436 for
        // the picture and 409 for the text, are checked before a single frame has run.
        EXPECT_EQ(story.getAnime().getImageReplace(tStory::BG_PART), 436);
        EXPECT_EQ(story.getAnime().getImageReplace(tStory::TEXT_PART), 409);
        // Frame 70 lies well past the fade-in of about 10 frames and far short of the end near
        // 640, so the loop state is certain here.
        h.frames(70);
        EXPECT_EQ(story.getState(), tStory::STATE_LOOP);
        // The fade-in, the ten seconds, the exit and the harness's frames at the end.
        EXPECT_NEAR(70 + h.runToEnd(), 10 + 599 + 29 + 2, 3);
        // The sound goes with START alone, so a run that times out must not have it, while the
        // second run expects it exactly once.
        EXPECT_FALSE(heard("play 128"));
        m_harness.reset();
    }
    ScreenHarness& h = start({});
    seqDispStory(h.manager());
    h.frames(39);
    h.tapStart();
    // runToEnd counts only the frames it runs itself, so the 39 before the press are added: 40 +
    // 29 + 2 gives about 71 frames.
    const int frames = 39 + h.runToEnd();
    EXPECT_EQ(framesOf("play 128"), std::vector<int>{40});
    EXPECT_NEAR(frames, 40 + 29 + 2, 2) << "the exit after START";
}

TEST_F(SpareScreenTest, TheBonusPlaceholderWaitsForTheFieldAtMostItsLimit)
{
    // Each total is the frame on which the wait ends plus 20 more: alone 40, with an arrival at
    // frame 60 it is 80, and with no arrival the limit runs in full between the two 20s.
    const struct {
        const char* what;
        bool link;
        int arrivesAt;  // 0: never
        int frames;
    } cases[] = {
        {"alone", false, 0, 20 + 20},
        {"seat 1 arrives", true, 60, 60 + 20},
        {"seat 1 never arrives", true, 0, 20 + tBonus::WAIT_FRAMES + 20},
    };
    for (const auto& c : cases) {
        ScreenHarness& h = start({}, c.link);
        h.setDrawEvery(30);
        if (c.link) {
            FakeBattle& battle = *h.battle();
            battle.setPCBID(0);
            for (int seat : {0, 1}) {
                battle.connect(seat);
                battle.setGroup(seat, 2);
            }
        }
        auto& bonus = *static_cast<tBonus*>(seqDispBonus(h.manager()));
        EXPECT_EQ(bonus.getText(0).getString(), L"DispBonusPlay");
        EXPECT_EQ(bonus.getText(1).getString(), L"Waiting Other Player");
        // The scene is already announced when the screen has just been created, before its first
        // frame.
        if (c.link) {
            EXPECT_EQ(h.battle()->getScene(), tBonus::SCENE_SHOWN);
        }
        // The callback also plays the other seat: on frame arrivesAt it moves seat 1 to the
        // waiting scene, and with 0 it never does, which leaves only the limit to end the wait.
        const int frames = h.runUntil([&] {
            if (c.arrivesAt != 0 && h.frameNumber() == c.arrivesAt) {
                h.battle()->seat(1).setScene(tBonus::SCENE_WAITING);
            }
            return !h.last().running;
        });
        EXPECT_NEAR(frames, c.frames, 3) << c.what;
        m_harness.reset();
    }
}

TEST_F(SpareScreenTest, TheBonusPlayPlaceholderPlaysItsMusicUntilStart)
{
    ScreenHarness& h = start({});
    auto& play = *static_cast<clSeqDispBonusPlayThread*>(seqDispBonusPlay(h.manager()));
    EXPECT_EQ(play.getText().getString(), L"DispBonusPlay");
    h.frames(60);
    EXPECT_TRUE(h.last().running) << "it waits for START";
    h.tapStart();
    EXPECT_NEAR(h.runToEnd(), 10 + 2, 2);
    EXPECT_TRUE(heard("music 11 0"));
}
