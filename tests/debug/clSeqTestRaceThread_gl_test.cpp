/*
 * Works the settings screen of the test race scene with presses and steering, and puts counting
 * fibres in place of the races it starts. TestRaceEntry creates the scene and hands it the
 * StartRace factories; these, the fake races and the entry all write to the record behind l_race,
 * which the fixture points at m_race before a run. play() feeds the steering frame by frame and
 * keeps the row, win count, speed index and settings text while the scene lives, so after a run
 * the tests see its last living state.
 */
#include "debug/clSeqTestRaceThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/seq/clFiberManager.h"
#include "tests/debug/DebugSceneTest.h"
#include "tests/support/common/SpriteProbe.h"

namespace {

constexpr int MENU_DOWN = 0x40;
constexpr int ABORT = 0x20;

// What the races of the test's factories did, and the scene under test.
struct stRaceRecord {
    std::vector<char> started;  // 's' single race, 't' time attack
    std::vector<int> colours;
    int turns = 0;
    int destroyed = 0;
    int raceTurns = 3;  // turns a race runs before it ends; -1 for ever
    clSeqTestRaceThread* scene = nullptr;
};
stRaceRecord* l_race = nullptr;

class FakeRace : public clFiber {
public:
    // Counts through l_race, so the record has to be in place until the last fake race is gone.
    ~FakeRace() override { l_race->destroyed += 1; }
    void run(void*)
    {
        // Each turn ends in a yield, so turns counts how often the race was resumed. With a
        // negative raceTurns the loop has no end of its own and only destroying the fibre stops
        // it.
        for (int i = 0; l_race->raceTurns < 0 || i < l_race->raceTurns; ++i) {
            l_race->turns += 1;
            yield();
        }
    }
};

// The kind is a template argument so that both factories are plain functions without captured
// state, yet leave different marks in started.
template <char KIND>
clFiber* StartRace(clFiberManager& manager)
{
    l_race->started.push_back(KIND);
    // Noted while the race is being created, so the colour has to be in the work space before the
    // scene calls the factory.
    l_race->colours.push_back(clWorkSpace::getInstance()->getBikeColor());
    FakeRace* race = nullptr;
    // If no fibre can be created, race stays null and the scene gets null back.
    if (manager.createFiber(&race, nullptr)) {
        manager.appendDrawList(race);
    }
    return race;
}

void TestRaceEntry(clFiberManager& manager)
{
    l_race->scene = seqTestRace(manager);
    l_race->scene->setRaceFactories(&StartRace<'s'>, &StartRace<'t'>);
}

class TestRaceTest : public DebugSceneTest {
protected:
    void SetUp() override
    {
        DebugSceneTest::SetUp();
        l_race = &m_race;
        m_creators.entry[SEQ_ID_TEST_RACE] = &TestRaceEntry;
        m_creators.entry[SEQ_ID_TOP] = &NotingEntry<SEQ_ID_TOP>;
    }
    void TearDown() override
    {
        l_race = nullptr;
        DebugSceneTest::TearDown();
    }
    // Runs the scene; `steer` gives the steering of each frame (none after its end).
    // Keeps the row, the speed index and the win count after every frame the scene lived.
    void play(const std::vector<stStep>& steps, const std::vector<float>& steer, int limit,
              const std::function<void(int)>& extra = {})
    {
        // The hook refers to play's own arguments, so it is valid only until play returns; a later
        // run has to set its own hook first.
        m_on_frame = [&](int frame) {
            // Runs before the recording, so a value it sets is already in what this frame keeps.
            if (extra) {
                extra(frame);
            }
            m_input.setHandle(frame < static_cast<int>(steer.size()) ? steer[frame] : 0.0f);
            if (clSeqControl::getInstance()->isAlive(m_race.scene)) {
                m_rows.push_back(m_race.scene->getRow());
                m_wins.push_back(m_work->getSingleWin());
                m_speed = m_work->getEnemySpdIndex();
                m_text = m_race.scene->settingText();
            }
        };
        run(SEQ_ID_TEST_RACE, steps, limit);
        m_input.setHandle(0.0f);
    }
    // `count` separate steering pulses right, each one frame of full lean then one of none.
    static std::vector<float> pulses(int count, float lean = 1.0f)
    {
        // Two neutral frames come first, and the neutral frame after each lean makes the next one
        // a new step: pulses(2) gives 0, 0, 1, 0, 1, 0.
        std::vector<float> steer(2, 0.0f);
        for (int i = 0; i < count; ++i) {
            steer.push_back(lean);
            steer.push_back(0.0f);
        }
        return steer;
    }

    stRaceRecord m_race;
    std::vector<int> m_rows;
    std::vector<int> m_wins;
    int m_speed = -1;
    std::string m_text;
};

TEST_F(TestRaceTest, TheSingleWinCountSetsTheRivalSpeedOneAboveItAndStaysWithin99)
{
    struct Case {
        int startWins;  // set into the work space once the scene runs, -1 for none
        int pulses;
        int wins;
        int speed;
    };
    // Three pulses from 0 give 3 wins and speed 4. At 99 a further pulse changes nothing, and the
    // speed index stands at 10 instead of 100.
    for (const Case& c : {Case{-1, 3, 3, 4}, Case{99, 1, 99, 10}}) {
        m_rows.clear();
        m_wins.clear();
        std::vector<stStep> steps(7, stStep{MENU_DOWN});  // to "Single Win"
        // Keeps the wheel straight until the seven presses down are done; an earlier lean would
        // change one of the settings passed on the way.
        std::vector<float> steer(16, 0.0f);
        const std::vector<float> right = pulses(c.pulses);
        steer.insert(steer.end(), right.begin(), right.end());
        play(steps, steer, 40, [&](int frame) {
            if (frame == 2 && c.startWins >= 0) {
                m_work->setSingleWin(c.startWins);
            }
        });
        ASSERT_FALSE(m_rows.empty());
        EXPECT_EQ(m_rows.back(), 7) << c.startWins;
        EXPECT_EQ(m_wins.back(), c.wins) << c.startWins;
        EXPECT_EQ(m_speed, c.speed) << c.startWins;
        EXPECT_NE(m_text.find("Single Win       : " + std::to_string(c.wins)), std::string::npos) << m_text;
    }
}

TEST_F(TestRaceTest, TheRowsStopAtBothEndsAndTheArrowStandsBesideTheRow)
{
    std::vector<float> arrowY;
    float arrowX = 0.0f;
    m_on_frame = [&](int) {
        if (clSeqControl::getInstance()->isAlive(m_race.scene) && m_race.scene->isSettingShown()) {
            const std::vector<stProbedSprite> sprites = ProbeSprites();
            ASSERT_GE(sprites.size(), 2u);
            // The arrow is taken as the last sprite but one, so drawing anything more after it
            // would shift this index.
            arrowX = sprites[sprites.size() - 2].x;
            arrowY.push_back(sprites[sprites.size() - 2].y);
            m_rows.push_back(m_race.scene->getRow());
        }
    };
    // Up on row 0 stays; down ten times stops on "Exit".
    std::vector<stStep> steps = {{0x80}};
    // Eight presses lead from row 0 to "Exit", so the last two have to be without effect.
    steps.insert(steps.end(), 10, stStep{MENU_DOWN});
    run(SEQ_ID_TEST_RACE, steps, 30);
    ASSERT_GE(m_rows.size(), 4u);
    EXPECT_EQ(m_rows[2], 0);
    EXPECT_EQ(m_rows.back(), clSeqTestRaceThread::EXIT_ROW);
    EXPECT_NEAR(arrowX, 160.0f, 4.0f);
    // The rows are 28 apart, which makes 8 * 28 = 224 from the first row to "Exit".
    EXPECT_NEAR(arrowY.back() - arrowY.front(), 28.0f * clSeqTestRaceThread::EXIT_ROW, 0.5f);
    EXPECT_TRUE(m_race.started.empty());
}

TEST_F(TestRaceTest, DecideStartsTheChosenRaceInColourOneAndComesBackWithTheSettingsKept)
{
    struct Case {
        float modeSteer;
        char kind;
    };
    for (const Case& c : {Case{0.0f, 's'}, Case{1.0f, 't'}}) {
        // Replaces the contents only: l_race still points at the same object.
        m_race = stRaceRecord{};
        m_rows.clear();
        // The mode on row 0, down to the course, one step right, then decide.
        std::vector<float> steer = pulses(1, c.modeSteer);
        // The mode pulse takes entries 0 to 3. Filling up to 8 puts the next lean on frame 8,
        // after the press down to the course row and before the decide.
        steer.resize(8, 0.0f);
        steer.push_back(1.0f);
        play({{0, 5}, {MENU_DOWN}, {0, 4}, {DECIDE}}, steer, 40);
        EXPECT_EQ(m_race.started, std::vector<char>{c.kind}) << c.kind;
        EXPECT_EQ(m_race.colours, std::vector<int>{1});
        EXPECT_EQ(m_race.turns, 3);
        EXPECT_EQ(m_rows.back(), 1) << "the settings screen again";
        EXPECT_TRUE(m_race.scene != nullptr && m_started.empty());
        EXPECT_EQ(m_course, 1);
    }
}

TEST_F(TestRaceTest, ButtonFiveEndsTheRaceAtOnceAndLeavesForTheTopMenu)
{
    // A race that never ends by itself, so its destruction can only come from the abort press.
    m_race.raceTurns = -1;
    play({{DECIDE}, {0, 5}, {ABORT}}, {}, 60);
    EXPECT_EQ(m_race.started, std::vector<char>{'s'});
    EXPECT_EQ(m_race.destroyed, 1);
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_TOP});
    EXPECT_FALSE(m_work == nullptr ? false : m_work->isDebugTimer());
}

TEST_F(TestRaceTest, ExitGoesBackToTheTopMenuWithoutARace)
{
    std::vector<stStep> steps(8, stStep{MENU_DOWN});
    steps.push_back({DECIDE});
    play(steps, {}, 40);
    EXPECT_TRUE(m_race.started.empty());
    EXPECT_EQ(m_started, std::vector<int>{SEQ_ID_TOP});
}

}  // namespace
