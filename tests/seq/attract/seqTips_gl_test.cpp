// The tips screen: tip 0 and its second page on the first race of a play, the pages'
// times and dissolve, the wait for the loader whatever the time, and the race files it
// enters for the loader.
#include "seq/attract/seqTips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/io/clTestModeManager.h"
#include "common/seq/clSeqControl.h"
#include "race/clEffCourseType.h"
#include "seq/util/nsSeqCache.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/FakeFlowService.h"
#include "tests/support/common/FakeStepClock.h"
#include "tests/support/network/FakeBattle.h"

namespace {

class TipsTest : public UnrasterisedScreenTest {
protected:
    // The shown flags last for the process: each test leaves them as it found them.
    TipsTest() : m_shown(clSeqTipsThread::shownFlags()) {}
    ~TipsTest() override
    {
        m_clock.open();
        clSeqTipsThread::shownFlags() = m_shown;
    }

    ScreenHarness& open(emGameModeID mode, int playCount, double seconds, bool link = false)
    {
        ScreenHarness& h = start({{"tips", seconds}}, link);
        h.work().setGameMode(mode);
        h.work().setCourse(0);
        h.work().setBikeType(0);
        h.work().setPlayCount(playCount);
        return h;
    }
    // The files of a list written, so that the cache enters them.
    void writeList(const nsSeqCache::stFileList& list)
    {
        for (int i = 0; i < list.count; ++i) {
            WriteFixtureFile(m_dir.path().string(), list.file[i], std::vector<unsigned char>(16));
        }
    }
    // The opacity of image `image` in frame `frame`; −1 when not drawn.
    float alphaAt(int frame, int image) const
    {
        for (const stScreenFrame::stSprite& sprite :
             m_harness->records()[static_cast<std::size_t>(frame - 1)].sprites) {
            if (sprite.image == image) {
                return sprite.alpha;
            }
        }
        return -1.0f;
    }

    const nsTips::tShownFlags m_shown;
    // The loader reads nothing until the test steps its clock.
    FakeStepClock m_clock;
    clFileCacheManager m_cache{m_clock};
};

TEST_F(TipsTest, TheFirstSingleRaceShowsTipZeroThenTipOneEachForHalfTheTimeWithATenFrameDissolve)
{
    clSeqTipsThread::shownFlags().fill(true);
    ScreenHarness& h = open(GAME_MODE_SINGLE, 0, 2.0);
    const auto* tips = static_cast<clSeqTipsThread*>(seqTips(h.manager()));
    EXPECT_EQ(tips->getPages().first, 0);
    EXPECT_EQ(tips->getPages().second, 1);
    const nsTips::tShownFlags& shown = clSeqTipsThread::shownFlags();
    for (int tip = 0; tip < nsTips::TIP_NUM; ++tip) {
        EXPECT_EQ(shown[static_cast<std::size_t>(tip)], tip <= 1) << tip;
    }
    h.runToEnd();
    const int first = nsTips::ImageID[0];
    const int second = nsTips::ImageID[1];
    // The fade-in (10 frames), page 1 for a second (one frame short, counted in floats:
    // 60 frames), then the dissolve's first frame still whole.
    for (int frame = 1; frame <= 71; ++frame) {
        EXPECT_FLOAT_EQ(alphaAt(frame, first), 1.0f) << frame;
        EXPECT_FLOAT_EQ(alphaAt(frame, second), 1.0f) << frame;
    }
    for (int i = 1; i < 10; ++i) {
        EXPECT_FLOAT_EQ(alphaAt(71 + i, first), 1.0f - static_cast<float>(i) / 10.0f) << i;
    }
    // Page 2 for a second, then a frame to convert and the fade-out.
    for (int frame = 81; frame <= 140; ++frame) {
        EXPECT_FLOAT_EQ(alphaAt(frame, first), 0.0f) << frame;
        EXPECT_FLOAT_EQ(h.records()[static_cast<std::size_t>(frame - 1)].fadeTarget, 1.0f) << frame;
    }
    EXPECT_FLOAT_EQ(h.records()[141].fadeTarget, 0.0f) << "out after the conversion's frame";
}

TEST_F(TipsTest, ABusyLoaderKeepsTheLastPageUntilItsQueueIsEmpty)
{
    WriteFixtureFile(m_dir.path().string(), "data/slow.bin", std::vector<unsigned char>(16));
    clFileSizeManager sizes;
    ASSERT_TRUE(m_cache.entry("data/slow.bin", clSeqTipsThread::CACHE_KEY));
    // The two-page tip (0, then 1) shown already: the draw, whatever the process's random
    // state, is of a tip of one page.
    clSeqTipsThread::shownFlags().fill(false);
    clSeqTipsThread::shownFlags()[0] = clSeqTipsThread::shownFlags()[1] = true;
    ScreenHarness& h = open(GAME_MODE_TIME_ATTACK, 1, 1.0);
    const auto* tips = static_cast<clSeqTipsThread*>(seqTips(h.manager()));
    EXPECT_EQ(tips->getPages().second, -1) << "a later race shows one tip";
    const int image = nsTips::ImageID[tips->getPages().first];
    h.frames(400);
    ASSERT_TRUE(h.last().running);
    EXPECT_TRUE(h.last().shows(image));
    EXPECT_FLOAT_EQ(h.last().fadeTarget, 1.0f);
    EXPECT_TRUE(m_cache.isStartLoad());
    m_clock.step(2);
    ASSERT_EQ(m_cache.getLoadWaitCount(), 0);
    EXPECT_EQ(h.runToEnd(), 1 + 1 + 10 + 2) << "the wait's last frame, the conversion, the fade-out";
    EXPECT_FALSE(m_cache.isStartLoad()) << "the loader stopped";
}

TEST_F(TipsTest, AFirstLoopSingleRaceEntersTheRivalInColoursTwoAndThreeABattleTheSeatsBikes)
{
    const int rival = clEffCourseType(0).getRivalBike()->getIndex();
    for (int list : {2, 3}) {
        writeList(nsSeqCache::BikeList[rival][list]);
    }
    writeList(nsSeqCache::BikeList[4][0]);
    clFileSizeManager sizes;
    {
        ScreenHarness& h = open(GAME_MODE_SINGLE, 0, 1.0);
        seqTips(h.manager());
        EXPECT_TRUE(m_cache.isEntry(nsSeqCache::BikeList[rival][2].file[0]));
        EXPECT_TRUE(m_cache.isEntry(nsSeqCache::BikeList[rival][3].file[0]));
        h.manager().killAll();
        h.frames(2);
        m_harness.reset();
    }
    m_cache.freeAll();
    ScreenHarness& h = open(GAME_MODE_BATTLE, 0, 1.0, true);
    for (int seat = 0; seat < 4; ++seat) {
        h.battle()->seat(seat).setBikeType(seat == 2 ? 7 : 1);
        h.battle()->seat(seat).setBikeColor(2);
    }
    seqTips(h.manager());
    EXPECT_TRUE(m_cache.isEntry(nsSeqCache::BikeList[4][0].file[0])) << "a bike field of 7 is bike 4";
    EXPECT_FALSE(m_cache.isEntry(nsSeqCache::BikeList[rival][3].file[0]));
}

// The join-in notice is one of the frame loop's overlays: the tips hide it while they
// show and put it back as they found it, shown or not.
TEST_F(TipsTest, TheJoinInNoticeIsHiddenWhileTheTipsShowAndComesBackAsFound)
{
    FakeFlowService flow;
    ScreenHarness& h = open(GAME_MODE_TIME_ATTACK, 1, 0.1);
    {
        clSeqControl control(stSeqCreatorTable{});
        for (const bool shown : {true, false}) {
            control.setDispIncursionFlag(shown);
            seqTips(h.manager());
            EXPECT_FALSE(control.isDispIncursion()) << shown;
            h.runToEnd();
            EXPECT_EQ(control.isDispIncursion(), shown);
        }
    }
    // Made by the controller when start-up has not; start-up deletes it.
    clTestModeManager::destroy();
}

}  // namespace
