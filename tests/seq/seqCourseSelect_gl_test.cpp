// The course select: which courses may be chosen and where the cursor starts, the
// cursor's moves, the decision and its sounds, the link's record and switches, the
// panels' records and cleared marks, and the preview.
#include "seq/seqCourseSelect.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include "common/draw/clDrawManager.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/io/clBookKeeping.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/clCourseSelectPanels.h"
#include "seq/clMenu3DCourse.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/clMenuInformation.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/RankingWriter.h"
#include "tests/support/seq/MenuSceneWriter.h"

namespace {

// The fade-in takes frames 1-10 and the choosing starts in frame 11; the panels start
// after the icon delay, and the cursor moves from the frame after.
constexpr int FIRST_MOVE_FRAME = clSeqCourseSelectThread::ICON_DELAY + 1;

// Fixture for the tests below. prepare() starts the harness and fills the work space, a test adds
// what it needs, and open() then makes the screen from that state. After that the tests steer and
// step frames, and read the cursor, panels, preview, sound log or link's record.
class CourseSelectTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteMenuScripts(m_dir.path());
        WriteCoursePreviewModels(m_dir.path());
        mmCreateTextureControler();
        m_draw = std::make_unique<clDrawManager>();
        m_lights = std::make_unique<clLightControl>();
    }
    // The base class goes first and the drawing objects last, in reverse order of their making.
    // The ranking data is reached through static calls and belongs to no fixture member, so it is
    // destroyed by hand to keep one test's records out of the next.
    void TearDown() override
    {
        ScreenTest::TearDown();
        clRankingDataManager::destroy();
        m_lights.reset();
        m_draw.reset();
        mmDestoryTextureControler();
    }

    // The harness with the work space as a play would leave it; the screen is made by
    // `open`.
    ScreenHarness& prepare(emGameModeID mode, std::initializer_list<int> cleared = {}, double seconds = 20.0,
                           bool link = false)
    {
        ScreenHarness& h = start({{"course_select", seconds}}, link);
        // Drawn for the draw calls' sake; a test that reads the picture asks for pixels.
        h.setRasterised(false);
        // initPlay comes before the mode and the cleared marks, so that setting up a play cannot
        // overwrite them.
        h.work().initPlay();
        h.work().setGameMode(mode);
        for (int course : cleared) {
            h.work().setClear(course, true);
        }
        return h;
    }
    // Whatever the screen is to see on opening, such as the course, bike or last course won, must
    // be in the work space before this call.
    clSeqCourseSelectThread* open()
    {
        m_screen = seqCourseSelect(m_harness->manager());
        return m_screen;
    }
    void runTo(int frame) { m_harness->frames(frame - m_harness->frameNumber()); }
    // One move takes two frames: the lean is seen in the first, and the second passes without a
    // new one, so that the next call counts as a fresh move. Tests that count frames have to allow
    // for both.
    void steer(int direction)
    {
        m_harness->lean(direction);
        m_harness->frame();
        m_harness->frame();
    }
    // The one-shots played in frame `frame`.
    std::set<std::string> playsIn(int frame) const
    {
        std::set<std::string> plays;
        for (const std::string& entry : m_harness->soundLog()) {
            // Entries look like "12: play 131". The search is tied to position 0, so frame 2 does
            // not match an entry of frame 12. What is kept is the text after the colon, here "play
            // 131"; the set merges repeats.
            if (entry.rfind(std::to_string(frame) + ": play ", 0) == 0) {
                plays.insert(entry.substr(entry.find(": ") + 2));
            }
        }
        return plays;
    }

    std::unique_ptr<clDrawManager> m_draw;
    std::unique_ptr<clLightControl> m_lights;
    clSeqCourseSelectThread* m_screen = nullptr;
};

TEST_F(CourseSelectTest, AfterTwoClearsTheCursorSkipsThemInPanelOrderFromTheEasiestLeft)
{
    prepare(GAME_MODE_SINGLE, {0, 1});
    open();
    for (int course = 0; course < 5; ++course) {
        EXPECT_EQ(m_screen->isSelectable(course), course >= 2) << course;
    }
    EXPECT_EQ(m_screen->getDefault(), 2);
    EXPECT_EQ(m_screen->getCursor(), 2);
    // The lean falls in the frame just before the first that accepts a move. The second frame of
    // steer() is that first one, but the lean is no longer seen there.
    runTo(FIRST_MOVE_FRAME - 2);
    steer(1);
    EXPECT_EQ(m_screen->getCursor(), 2) << "not before the panels have started";
    // Moves follow the order of the panels, not the course numbers: with all courses open, a step
    // left leads from 0 to 2 and from 2 to 4. With 0 and 1 skipped, steps to the right give 3, 4
    // and back to 2, and steps to the left give 4 and 3.
    const int expected[] = {3, 4, 2, 4, 3};
    const int moves[] = {1, 1, 1, -1, -1};
    for (int i = 0; i < 5; ++i) {
        steer(moves[i]);
        EXPECT_EQ(m_screen->getCursor(), expected[i]) << i;
        EXPECT_EQ(m_screen->getPreview().getCourse(), expected[i]) << i;
        EXPECT_TRUE(m_screen->getIcons().m_icons[expected[i]].isSelected()) << i;
    }
    // Five moves, five sounds: the lean that came too early made none.
    EXPECT_EQ(framesOf("play 131").size(), 5u);
    // A replace value of 0 shows the part; 1 hides it, as the test with one course left expects.
    EXPECT_EQ(m_screen->getCursorAnime().getAnime(0).getImageReplace(881), 0) << "the arrows show";
}

TEST_F(CourseSelectTest, JustAfterWinningACourseItShowsThatCourseThenTheDefault)
{
    ScreenHarness& h = prepare(GAME_MODE_SINGLE, {3});
    // The course and the last single course both name the course just won. The screen opens on it
    // although it is cleared and cannot be chosen again, while the default is already 0.
    h.work().setCourse(3);
    h.work().setLastSingleCourse(3);
    open();
    EXPECT_EQ(m_screen->getCursor(), 3);
    EXPECT_EQ(m_screen->getDefault(), 0);
    // The usual delay is 50 frames, so the extra 110 bring it to 160, which leaves time for the
    // clear to be shown first.
    EXPECT_EQ(m_screen->getPreviewDelay(), clSeqCourseSelectThread::PREVIEW_DELAY + 110);
    EXPECT_FALSE(m_screen->getCursorAnime().isOn());
    // The choosing starts in frame 11, and the showing of the clear starts with it.
    h.frames(11);
    EXPECT_TRUE(m_screen->getLastClear().isRunning());
    EXPECT_EQ(m_screen->getLastClear().getFront().getImageReplace(880), nsLastClear::FrontReplaceID[0]);
    // runUntil returns the number of frames it ran, so the 11 already run are added to get a frame
    // number.
    const int ended = h.runUntil([&] { return m_screen->getLastClear().isEnded(); }, 200) + 11;
    EXPECT_GT(ended, 129);
    for (int frame = 11; frame < ended; ++frame) {
        ASSERT_EQ(m_screen->getCursor(), 3) << frame;
    }
    // One frame after the showing ends, the cursor goes to the default and its arrows come on. The
    // last single course becomes -1, so the same win is not shown a second time.
    h.frame();
    EXPECT_EQ(m_screen->getCursor(), 0);
    EXPECT_TRUE(m_screen->getCursorAnime().isOn());
    EXPECT_EQ(h.work().getLastSingleCourse(), -1);
    runTo(160);
    EXPECT_EQ(m_screen->getPreviewAlpha(), 0.0f) << "the preview waits 160 frames";
    h.frame();
    EXPECT_GT(m_screen->getPreviewAlpha(), 0.0f);
    // Four courses are open, so six steps go right round and half way again, passing the place of
    // course 3 at least once.
    for (int i = 0; i < 6; ++i) {
        steer(1);
        ASSERT_NE(m_screen->getCursor(), 3) << i;
    }
}

TEST_F(CourseSelectTest, OneCourseLeftHidesTheArrowsAndWaitsLongerForThePreview)
{
    prepare(GAME_MODE_SINGLE, {0, 1, 2, 3});
    open();
    EXPECT_EQ(m_screen->getCursor(), 4);
    // The same 160 frames as after a win, though no win is shown here.
    EXPECT_EQ(m_screen->getPreviewDelay(), 160);
    for (int part : {881, 882}) {
        EXPECT_EQ(m_screen->getCursorAnime().getAnime(0).getImageReplace(part), 1) << part;
    }
    runTo(FIRST_MOVE_FRAME);
    // The one open course is also the next one, so the cursor stays and no change sound is played.
    steer(1);
    EXPECT_EQ(m_screen->getCursor(), 4);
    EXPECT_FALSE(heard("play 131"));
}

TEST_F(CourseSelectTest, TimeAttackAndBattleStartOnTheWorkSpacesCourseWithEveryCourseOpen)
{
    for (emGameModeID mode : {GAME_MODE_TIME_ATTACK, GAME_MODE_BATTLE}) {
        // Cleared marks close courses in a single game but not in these modes: the cursor may even
        // start on course 1, which is marked here.
        ScreenHarness& h = prepare(mode, {0, 1, 2});
        h.work().setCourse(1);
        open();
        EXPECT_EQ(m_screen->getCursor(), 1) << mode;
        for (int course = 0; course < 5; ++course) {
            EXPECT_TRUE(m_screen->isSelectable(course)) << mode << " " << course;
        }
        m_harness.reset();
        // TearDown runs once, after the whole loop, so the ranking data has to be destroyed here
        // for the second mode to start afresh.
        clRankingDataManager::destroy();
    }
}

TEST_F(CourseSelectTest, WithNoCourseLeftTheTimeStillDecidesTheWorkSpacesCourse)
{
    // With all five cleared there is no open course to default to, so the cursor falls back on the
    // work space's course 2 and steering cannot move it.
    ScreenHarness& h = prepare(GAME_MODE_SINGLE, {0, 1, 2, 3, 4}, 1.0);
    h.work().setCourse(2);
    open();
    runTo(FIRST_MOVE_FRAME);
    steer(-1);
    // runUntil gives back its limit when the condition is not met, so a result below 100 means
    // that the decision sound was heard.
    EXPECT_LT(h.runUntil([&] { return heard("play 132"); }, 100), 100);
    EXPECT_EQ(h.work().getCourse(), 2);
    EXPECT_EQ(framesOf("play 176").size(), 1u);
}

TEST_F(CourseSelectTest, ATimeOutPlaysTheDecisionAndTheCoursesVoiceOnly)
{
    // Indexed by course. The numbers do not rise with the course: 1 has 177 and 3 has 175.
    const int voice[5] = {174, 177, 176, 175, 178};
    for (int course = 0; course < 5; ++course) {
        ScreenHarness& h = prepare(GAME_MODE_TIME_ATTACK, {}, 1.0);
        // Only the sounds count here: the preview is drawn now and then.
        h.setDrawEvery(30);
        h.work().setCourse(course);
        open();
        h.runUntil([&] { return heard("play 132"); }, 200);
        const int decided = framesOf("play 132").front();
        std::set<std::string> plays = playsIn(decided);
        // Sound 124 may fall in the same frame and is not under test; erasing it does nothing if
        // it is absent.
        plays.erase("play 124");
        EXPECT_EQ(plays, (std::set<std::string>{"play 132", "play " + std::to_string(voice[course])})) << course;
        EXPECT_EQ(framesOf("stop 149"), std::vector<int>{decided}) << course;
        m_harness.reset();
        clRankingDataManager::destroy();
    }
}

TEST_F(CourseSelectTest, FullThrottleAndBrakeAtTheDecisionTurnRubberBandingOffOnlyWithTheLink)
{
    struct Case {
        bool link;
        float pedal;
        bool rubber;
    };
    // With the link the limit lies above 0.7 and at most at 0.8. The switch starts off, so the
    // second case shows that a linked decision also turns it on, and the third that without the
    // link it is left as it was.
    for (const Case& c : {Case{true, 0.8f, false}, Case{true, 0.7f, true}, Case{false, 1.0f, false}}) {
        ScreenHarness& h = prepare(GAME_MODE_SINGLE, {}, 1.0, c.link);
        h.setDrawEvery(30);
        h.work().setRubberSwitch(false);
        h.input().setAccel(c.pedal);
        h.input().setBrake(c.pedal);
        open();
        h.runUntil([&] { return heard("play 132"); }, 100);
        EXPECT_EQ(h.work().isRubberSwitch(), c.rubber) << c.link << " " << c.pedal;
        m_harness.reset();
    }
}

TEST_F(CourseSelectTest, ALinkedBattlePublishesTheCursorCourseAndCountsTheChoice)
{
    ScreenHarness& h = prepare(GAME_MODE_BATTLE, {}, 20.0, true);
    h.work().setCourse(0);
    open();
    // Scene 12 is in the record as soon as the screen is made, before any frame has run; START
    // changes it to 13.
    EXPECT_EQ(h.battle()->getMenuData().getScene(), 12);
    runTo(FIRST_MOVE_FRAME);
    EXPECT_EQ(h.battle()->getMenuData().getCourse(), 0);
    // One step left of course 0 in panel order is course 2.
    steer(-1);
    EXPECT_EQ(h.battle()->getMenuData().getCourse(), 2);
    // The course takes three bits of the record's word, from bit 19 up: shifting down by 19 and
    // masking with 7 gives 2. The other side reads the same bits, so their place must not move.
    EXPECT_EQ(h.battle()->getMenuData().word >> 19 & 7u, 2u);
    h.tapStart();
    h.frame();
    EXPECT_EQ(h.battle()->getMenuData().getScene(), 13);
    EXPECT_EQ(h.work().getCourse(), 2);
    // The choice is counted by mode and course, and a single decision adds one.
    EXPECT_EQ(h.book().getCourseSelectCnt(GAME_MODE_BATTLE, 2), 1);
}

TEST_F(CourseSelectTest, InTimeAttackEachPanelCarriesItsMonthlyBestShownOnTheSelectedOneOnly)
{
    stRankingFixture record;
    record.course = 2;
    // 83456 milliseconds are 1 minute 23.456 seconds, shown as seven digits: 01, 23 and 456. The
    // record must be on disk before the screen opens.
    record.time = 83456;
    record.bike = 3;
    WriteRankingRecordTA(m_dir.path().string(), true, record);
    ScreenHarness& h = prepare(GAME_MODE_TIME_ATTACK);
    h.work().setCourse(2);
    open();
    const clMenuIcon::clIcon& icon = m_screen->getIcons().m_icons[2];
    std::wstring time;
    for (int i = 0; i < 7; ++i) {
        time += icon.getTime(i).getString();
    }
    // The digits 0 to 6 in their full-width forms, which start at U+FF10.
    EXPECT_EQ(time, L"\xFF10\xFF11\xFF12\xFF13\xFF14\xFF15\xFF16");
    EXPECT_EQ(icon.getName(0).getString(), std::wstring(1, static_cast<wchar_t>(record.name[0])));
    // The slot belongs to the panel of course 2 and its image to bike 3, so the two tables are
    // indexed by different things.
    EXPECT_EQ(icon.getB().getImageReplace(nsIcon::TABikeBaseReplaceID[2]), nsIcon::TABikeReplaceID[3]);
    EXPECT_EQ(icon.getB().getImageReplace(nsIcon::TATimeBaseReplaceID[0][0]), 1) << "another course's time is hidden";
    runTo(FIRST_MOVE_FRAME);
    for (int course = 0; course < 5; ++course) {
        EXPECT_EQ(m_screen->getIcons().m_icons[course].isSelected(), course == 2) << course;
    }
}

TEST_F(CourseSelectTest, AClearedPanelShowsThePlayersCurrentBike)
{
    ScreenHarness& h = prepare(GAME_MODE_SINGLE, {1});
    // The mark shows the bike in the work space on opening, since setClear is given no bike to
    // remember. The open panel of course 2 keeps its mark hidden with the value 1.
    h.work().setBikeType(3);
    open();
    EXPECT_EQ(m_screen->getIcons().m_icons[1].getA().getImageReplace(nsIcon::ClearBikeBaseReplaceID[1]),
              nsIcon::ClearBikeReplaceID[3]);
    EXPECT_EQ(m_screen->getIcons().m_icons[2].getA().getImageReplace(nsIcon::ClearBikeBaseReplaceID[2]), 1);
}

TEST_F(CourseSelectTest, ThePreviewFadesInAfterItsDelay)
{
    prepare(GAME_MODE_TIME_ATTACK);
    open();
    runTo(clSeqCourseSelectThread::PREVIEW_DELAY);
    EXPECT_EQ(m_screen->getPreviewAlpha(), 0.0f);
    m_harness->frame();
    // One step is 1/30 as a float. The next value is written as a sum so that it rounds as the
    // screen's own addition does and can be compared exactly.
    EXPECT_EQ(m_screen->getPreviewAlpha(), 0.033333335f);
    m_harness->frame();
    EXPECT_EQ(m_screen->getPreviewAlpha(), 0.033333335f + 0.033333335f);
    // 31 steps would add up to about 1.03, so an exact 1.0 shows that the value is held at its
    // upper end.
    runTo(clSeqCourseSelectThread::PREVIEW_DELAY + 31);
    EXPECT_EQ(m_screen->getPreviewAlpha(), 1.0f);
}

TEST_F(CourseSelectTest, TheCourseModelTurnsAtTheCentrePointThroughCourseChanges)
{
    ScreenHarness& h = prepare(GAME_MODE_TIME_ATTACK);
    h.setRasterised(true);
    h.work().setCourse(2);
    open();
    // The turn goes on in the screen's updates: the preview is drawn now and then until
    // the frames read back, and every frame from there.
    h.setDrawEvery(30);
    // Drawing resumes one frame early, so frame 120 is drawn in full before its pixel is read. By
    // then the preview has long reached full alpha, which the exact colour check needs.
    runTo(119);
    h.setDrawEvery(1);
    runTo(120);
    auto centre = [] {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        unsigned char rgb[3];
        // The centre is given from the top of the screen while glReadPixels counts from the
        // bottom, so the row is 768 minus y.
        glReadPixels(static_cast<int>(COURSE_CENTER[0]), 768 - static_cast<int>(COURSE_CENTER[1]), 1, 1, GL_RGB,
                     GL_UNSIGNED_BYTE, rgb);
        return std::array<int, 3>{rgb[0], rgb[1], rgb[2]};
    };
    auto colour = [](int course) {
        std::array<int, 3> rgb{};
        for (int i = 0; i < 3; ++i) {
            // Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128.
            rgb[i] = static_cast<int>(COURSE_PREVIEW_COLOR[course][i] * 255.0f + 0.5f);
        }
        return rgb;
    };
    EXPECT_EQ(centre(), colour(2));
    const float angle = m_screen->getPreview().getAngle();
    // One turn step for each of the 120 frames, including those before the preview became visible
    // and those that were not drawn.
    EXPECT_EQ(angle, COURSE_TURN * 120.0f);
    steer(-1);
    EXPECT_EQ(m_screen->getPreview().getCourse(), 4);
    EXPECT_EQ(centre(), colour(4));
    // The steer took two frames, so two steps are added; changing the course does not set the
    // angle back.
    EXPECT_EQ(m_screen->getPreview().getAngle(), angle + 2.0f * COURSE_TURN) << "the turn goes on";
}

// Runs the linked course agreement on the screen's fiber in place of the choosing.
class WaitingCourse : public clSeqCourseSelectThread {
public:
    // With nothing but the agreement in run(), the screen stops running as soon as waitBattle
    // returns, which is what the test below watches for.
    void run(void*) { waitBattle(); }
};

// The linked agreement waits until the whole field shows the course decided, then the
// panels and the preview go to the work space's course. A member still to come is
// waited for as long as it takes: the wait gives nothing up on a bound of its own.
TEST_F(CourseSelectTest, TheLinkedAgreementWaitsForItsWholeField)
{
    constexpr int AGREED = 3;
    constexpr int LONG_WAIT = 2400;
    const struct {
        const char* what;
        bool arrives;
        int minFrames;
        int maxFrames;
    } cases[] = {{"agreed", true, 60, 70}, {"a member still to come", false, LONG_WAIT, LONG_WAIT}};
    for (const auto& c : cases) {
        ScreenHarness& h = prepare(GAME_MODE_BATTLE, {}, 20.0, true);
        h.setDrawEvery(30);
        h.work().setCourse(AGREED);
        FakeBattle& battle = *h.battle();
        // Seats 0 and 1 share group 2 and make up the field. Seat 2 is connected but in group 0,
        // and it must not hold the agreement up although it shows no decided scene.
        for (int seat : {0, 1, 2}) {
            battle.connect(seat);
            battle.setGroup(seat, seat < 2 ? 2 : 0);
        }
        // Seat 1 is the member waited for: it shows the decided scene from the start, or stays at
        // 0 throughout.
        battle.seat(1).setScene(c.arrives ? clSeqCourseSelectThread::DECIDED_SCENE : 0);
        m_screen = CreateScreen<WaitingCourse>(h.manager());
        const int frames = h.runUntil(
            [&] {
                // The records are delivered on each check, so the screen keeps seeing the other
                // seats while it waits.
                battle.deliver();
                return !h.last().running;
            },
            LONG_WAIT);
        // Even with seat 1 decided from the start, the agreement takes 60 to 70 frames. In the
        // other case both bounds are 2400, the limit given to runUntil, so the screen must still
        // be waiting when the harness stops.
        EXPECT_GE(frames, c.minFrames) << c.what;
        EXPECT_LE(frames, c.maxFrames) << c.what;
        EXPECT_EQ(h.last().running, !c.arrives) << c.what;
        EXPECT_FALSE(battle.isCalledOff()) << c.what;
        EXPECT_EQ(battle.getMenuData().getCourse(), AGREED) << c.what;
        m_harness.reset();
    }
}

}  // namespace
