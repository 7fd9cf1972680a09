// The ranking screen run through the frame loop on the synthetic data tree: its pages,
// the roll and its stop, skipping, the attract variant, and what it makes and deletes.
#include "seq/seqRanking.h"

#include <gtest/gtest.h>

#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "race/camera/clLineCamera.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/setup/clCPUSetUp.h"
#include "seq/util/clMenu3DModel.h"
#include "seq/util/clRankBarList.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/RankingDataTree.h"

namespace {

constexpr int COURSE = 0;

// open() prepares the records, the timers and the work space, but each test makes the screen
// itself, because the tests differ in which entry function they call and with what argument.
class RankingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteSeqDataTree(m_dir.path());
    }
    // The harness goes first, while the draw manager and the light control still exist; those two
    // then go in the reverse of the order in which open() made them.
    void TearDown() override
    {
        ScreenTest::TearDown();
        clRankingDataManager::destroy();
        m_draw.reset();
        m_lights.reset();
    }

    // The run's places (index, −1 none), then the screen made by `factory`.
    ScreenHarness& open(int monthPlace, int allTimePlace, float seconds = 1.0f)
    {
        stRankingFixture record;
        record.name = {U'Ｐ', U'Ｌ', U'Ａ', U'Ｙ', U'Ｒ'};
        record.time = 65432;
        record.burningDash = 7;
        record.course = COURSE;
        // Only a run at the top of the monthly list needs a record with known contents, because
        // that row's text is compared; other places use the list without it.
        if (monthPlace == 0) {
            WriteRankingRecordTA(m_dir.path().string(), true, record);
        }
        // Created after the record is written, so that the record is on disk by the time the
        // manager exists.
        clRankingDataManager::create();
        // Both timers get the same length, so `seconds` holds for whichever variant the test
        // makes.
        ScreenHarness& h = start({{"ranking", seconds}, {"ranking_attract", seconds}});
        // The pages roll, stop and leave in the screen's updates; the course view and the
        // full-screen pass are drawn now and then, enough to run their calls, which no
        // test here reads back.
        h.setDrawEvery(10);
        h.setRasterised(false);
        m_lights = std::make_unique<clLightControl>();
        m_draw = std::make_unique<clDrawManager>();
        h.work().setCourse(COURSE);
        h.work().setTAMonthRanking(monthPlace);
        h.work().setTARanking(allTimePlace);
        return h;
    }
    // The reference points into the screen, so it must not be used after the screen has ended.
    const clRankBarList& page(int k) const { return m_screen->getPage(k); }
    // Frames until page `k` has stopped.
    void toStop(int k)
    {
        // Both conditions are needed: a page that has stopped may not be the current one, and the
        // current one may still be rolling.
        m_harness->runUntil([&] { return m_screen->getCurrentPage() == k && page(k).isReady(); });
    }

    clSeqRankingThread* m_screen = nullptr;
    std::unique_ptr<clLightControl> m_lights;
    std::unique_ptr<clDrawManager> m_draw;
};

TEST_F(RankingTest, FirstMonthlyAndAllTimeShowTwoPagesStoppingAtTheTop)
{
    ScreenHarness& h = open(0, 0);
    m_screen = seqRankingTA(h.manager(), 0);
    ASSERT_NE(m_screen, nullptr);
    ASSERT_EQ(m_screen->getPageCount(), 2);
    for (int k = 0; k < 2; ++k) {
        toStop(k);
        const clRankBarList& list = page(k);
        // With the run at place 1 the list comes to rest with its first bar at 225.
        EXPECT_NEAR(list.getBar(0).getY(), 225.0f, 0.5f) << k;
        EXPECT_TRUE(list.getBar(0).isHighlight()) << k;
        EXPECT_FALSE(list.getBar(1).isHighlight()) << k;
        // The top four bars must still be there well after the stop, when the other bars have had
        // time to leave.
        h.frames(40);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NE(list.getBar(i).getState(), clRankBar::STATE_HIDDEN) << "place " << i + 1 << " kept, page " << k;
        }
        EXPECT_EQ(list.getBar(0).getState(), clRankBar::STATE_HIGHLIGHTED);
    }
    // The time 65432 in milliseconds is 1 minute, 5 seconds and 432; the 7 after the wide space is
    // the record's burningDash.
    EXPECT_EQ(page(0).getBar(0).getOtherText(), U"１’０５”４３２\u3000７") << "the record written at place 1";
    EXPECT_EQ(framesOf("play 158").size(), 1u);
    EXPECT_EQ(framesOf("play 160").size(), 1u);
    // The two sounds are heard once each and in this order.
    EXPECT_LT(framesOf("play 158")[0], framesOf("play 160")[0]);
    h.runToEnd();
    EXPECT_TRUE(heard("music stop"));
}

TEST_F(RankingTest, PlaceTwelveKeepsNineToFourteenAndRollsTheRestOutBelow)
{
    ScreenHarness& h = open(11, -1);
    m_screen = seqRankingTA(h.manager(), 1);
    ASSERT_EQ(m_screen->getPageCount(), 1);
    // -1 stands for a bar that has not left; otherwise the entry is the height at which the bar
    // was first seen leaving.
    std::vector<float> leftAt(20, -1.0f);
    h.runUntil([&] {
        for (int i = 0; i < 20; ++i) {
            // The test for a negative entry keeps the first height only, since a leaving bar is
            // seen in that state over more than one frame.
            if (leftAt[i] < 0.0f && page(0).getBar(i).getState() == clRankBar::STATE_LEAVE) {
                leftAt[i] = page(0).getBar(i).getY();
            }
        }
        return page(0).isReady();
    });
    // First and last are a half-open range of indexes: 8 up to but not including 14, which is
    // places 9 to 14, with the run's own place 12 at index 11.
    EXPECT_EQ(page(0).getFirst(), 8);
    EXPECT_EQ(page(0).getLast(), 14);
    EXPECT_NEAR(page(0).getBar(8).getY(), 195.0f, 0.5f);
    for (int i = 0; i < 20; ++i) {
        // Indexes 14 to 19 must have left, and from below the visible rows. Indexes 0 to 13 must
        // still hold -1, which includes places 1 to 8, although they are outside the kept range.
        if (i >= 14) {
            EXPECT_GT(leftAt[i], 546.0f) << "place " << i + 1 << " rolled out below";
        } else {
            EXPECT_LT(leftAt[i], 0.0f) << "place " << i + 1 << " never left";
        }
    }
    for (int i = 8; i < 14; ++i) {
        EXPECT_NE(page(0).getBar(i).getState(), clRankBar::STATE_HIDDEN) << "place " << i + 1;
    }
    EXPECT_TRUE(page(0).getBar(11).isHighlight());
}

TEST_F(RankingTest, DecideDuringTheRollJumpsToTheStartOnce)
{
    ScreenHarness& h = open(11, -1, 30.0f);
    m_screen = seqRankingTA(h.manager(), 1);
    h.frames(15);
    // The jump can only be seen if the roll has not reached the start position by itself, so the
    // test stops here if it has.
    ASSERT_LT(page(0).getPosition(), page(0).getStart());
    h.tapStart();
    h.frame();
    const float jumped = page(0).getPosition();
    EXPECT_GE(jumped, page(0).getStart());
    h.frames(3);
    const float before = page(0).getPosition();
    h.tapStart();
    h.frame();
    // Even with the press, the list moves by less than 9 in this frame, an ordinary step of the
    // roll and no second jump.
    EXPECT_LT(page(0).getPosition() - before, 9.0f) << "a second press does nothing more";
    // The jump goes to the start of the final stretch and not to the stop, so the page still has
    // to roll in.
    EXPECT_FALSE(page(0).isReady());
}

TEST_F(RankingTest, TheAttractVariantIgnoresInputForItsTime)
{
    ScreenHarness& h = open(-1, -1, 2.0f);
    m_screen = seqAttractRanking(h.manager(), 1);
    toStop(0);
    const int stopped = h.frameNumber();
    EXPECT_NEAR(page(0).getBar(0).getY(), 225.0f, 0.5f) << "no place: the top of the list";
    // A press in each of 60 frames, about half of the two seconds; a screen that took input would
    // have ended by then.
    for (int i = 0; i < 60; ++i) {
        h.tapStart();
        h.frame();
    }
    EXPECT_TRUE(h.last().running);
    const int end = h.runToEnd();
    // Two seconds are 120 frames, and the screen must stay for at least 10 more, counted from the
    // stop.
    EXPECT_GE(h.frameNumber() - stopped, 120 + 10) << end;
    EXPECT_TRUE(h.lampLog().empty());
}

TEST_F(RankingTest, WhatExistedBeforeOutlivesTheScreenAndWhatItMadeIsDeleted)
{
    {
        // Nothing exists beforehand in this half, so the screen has to make all three objects and
        // delete them when it ends.
        ScreenHarness& h = open(0, -1);
        m_screen = seqRankingTA(h.manager(), 1);
        EXPECT_TRUE(m_screen->madeSetUp());
        EXPECT_NE(clCPUSetUp::getInstance(), nullptr);
        EXPECT_NE(clEffectManager::getInstance(), nullptr);
        EXPECT_NE(clScreenEffect::getInstance(), nullptr);
        h.runToEnd();
        EXPECT_EQ(clCPUSetUp::getInstance(), nullptr);
        EXPECT_EQ(clEffectManager::getInstance(), nullptr);
        EXPECT_EQ(clScreenEffect::getInstance(), nullptr);
    }
    // Clears the first run's harness and managers, so that the second half starts from nothing but
    // the objects made below.
    TearDown();
    // These three become the current instances. They are destroyed when the test body returns,
    // before TearDown() runs, so the screen must have ended by then.
    clCPUSetUp setUp(COURSE, clCPUSetUp::MODE_NORMAL, false);
    clEffectManager effects(COURSE, false);
    clScreenEffect screenEffect;
    ScreenHarness& h = open(0, -1);
    m_screen = seqRankingTA(h.manager(), 1);
    EXPECT_FALSE(m_screen->madeSetUp());
    EXPECT_FALSE(m_screen->getModel().madeEffects());
    h.runToEnd();
    // Comparing addresses shows that the screen neither deleted nor replaced the objects it found.
    EXPECT_EQ(clCPUSetUp::getInstance(), &setUp);
    EXPECT_EQ(clEffectManager::getInstance(), &effects);
    EXPECT_EQ(clScreenEffect::getInstance(), &screenEffect);
}

}  // namespace

namespace {

TEST_F(RankingTest, TheCourseSeenFromTheLineCameraReadsBack)
{
    constexpr int course = 1;  // the camera looks down on it
    // Called for the harness, the lights and the draw manager; no screen is made, and the model is
    // drawn by hand below.
    open(-1, -1);
    // The camera view written next is built from this set-up's line data, so the set-up comes
    // first and the model is initialised last.
    clCPUSetUp setUp(course, clCPUSetUp::MODE_NORMAL, false);
    WriteRankingCourseView(m_dir.path(), course, setUp.getLineData(false).point);
    clMenu3DModel model;
    model.init(course);
    for (int i = 0; i < 10; ++i) {
        model.update();
    }
    // Framebuffer 0 is bound so that the drawing lands in the back buffer, which is the one read
    // afterwards.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, 1360, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model.draw();
    // A row is 1360 * 3 = 4080 bytes, a multiple of 4, so the default pack alignment adds no
    // padding and the pixels lie back to back.
    std::vector<unsigned char> pixels(1360 * 768 * 3);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1360, 768, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    int lower = 0;
    int upper = 0;
    // OpenGL returns the bottom row first, so row numbers below 384 are the lower half of the
    // picture. A pixel counts as lit when its three channels add up to more than 30 of 765.
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        const bool lit = pixels[i] + pixels[i + 1] + pixels[i + 2] > 30;
        (i / 3 / 1360 < 384 ? lower : upper) += lit ? 1 : 0;
    }
    // Each half has 1360 * 384 = 522240 pixels, so the limit asks for only about 4 % of the lower
    // one.
    EXPECT_GT(lower, 20000) << "the road ahead fills the lower half";
    EXPECT_LT(upper, lower / 4) << "the sky above stays dark";
}

}  // namespace
