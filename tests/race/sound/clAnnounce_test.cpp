/*
 * Drives the race announcer update by update against a made-up lap table and checks from recorded
 * sound calls which line starts, and when. The fixture sets the runners' laps, points, ranks and
 * places; make() takes an announcer past its silent opening; untilALine() turns a wait into a
 * number of updates. Time here is the count of update() calls, so one extra call before a check
 * shifts the expected number. The line lists and waiting times are shared by the triggers, so
 * several tests choose their limits to keep one trigger from being mistaken for another.
 */
#include "race/sound/clAnnounce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/SndInterface.h"
#include "race/clWorkSpace.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/LapRecords.h"

using nsAudio::emOneshotType;

namespace {

constexpr int PLAYER = 0;
constexpr int MAX_LAP = 3;

// The table comes in by reference to an array, so its length N is deduced and the search covers
// the full list. A voice of -1 from lastPlayed() simply is not found.
template <size_t N>
bool IsIn(int voice, const emOneshotType (&table)[N])
{
    return std::find(std::begin(table), std::end(table), voice) != std::end(table);
}

// A battle of three laps on course 0 with the player (runner 0) and two rivals, the
// player on lap 1 at point 40, ranked second, the rivals far away.
class AnnounceTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_work.setGameMode(GAME_MODE_BATTLE);
        m_work.setBattleMaxLap(MAX_LAP);
        m_work.setLap(1);
        // The arguments are runner, lap, point, rank and two coordinates. Ranks count from 0, so
        // rank 1 is second place and the rival with rank 0 leads.
        m_laps.set(PLAYER, 1, 40, 1, 0.0f, 0.0f);
        m_laps.set(1, 1, 60, 0, 0.0f, 1000.0f);
        m_laps.set(2, 1, 20, 2, 0.0f, -1000.0f);
    }

    // An active announcer with the two rivals entered, past its first 60 silent updates.
    clAnnounce& make(bool talkative)
    {
        m_announce = std::make_unique<clAnnounce>(talkative);
        m_announce->entry(PLAYER, true);
        m_announce->entry(1, false);
        m_announce->entry(2, false);
        m_announce->setActive(true);
        // Uses up the silent opening, so the next update a test makes is the first that may speak.
        // The clear afterwards lets the tests count from an empty record.
        run(60);
        m_recorder.clear();
        return *m_announce;
    }
    void run(int updates)
    {
        for (int i = 0; i < updates; ++i) {
            m_announce->update(PLAYER);
        }
    }
    // The updates until a line starts (at most `limit`); -1 when none does.
    int untilALine(int limit)
    {
        // Compares the number of lines played, not their ids, so lines already on record do not
        // count and a repeated id still would. On success the announcer is left just after the
        // update that spoke.
        const size_t before = m_recorder.played().size();
        for (int i = 1; i <= limit; ++i) {
            m_announce->update(PLAYER);
            if (m_recorder.played().size() > before) {
                return i;
            }
        }
        return -1;
    }
    int lastPlayed() const { return m_recorder.played().empty() ? -1 : m_recorder.played().back(); }

    // Declaration order matters: m_laps is built from m_root's path, and m_announce comes last so
    // that it is destroyed while the other members still exist.
    TempWorkDir m_root;
    clWorkSpace m_work;
    LapRecords m_laps{m_root.path(), 3};
    SndCallRecorder m_recorder;
    std::unique_ptr<clAnnounce> m_announce;
};

}  // namespace

TEST(VoiceList, ALineIsNeverChosenTwiceInARowAndATwoLineListAlternates)
{
    const emOneshotType two[] = {static_cast<emOneshotType>(238), static_cast<emOneshotType>(239)};
    clVoiceList list(two, 2);
    int last = list.getVoice();
    for (int i = 0; i < 10; ++i) {
        const int next = list.getVoice();
        // The first pick may be either line. After that, barring a repeat leaves one choice, so
        // 238 and 239 must take turns.
        EXPECT_EQ(next, last == 238 ? 239 : 238) << i;
        last = next;
    }
    // With a count of 1 the rule against repeats has to give way, or there would be nothing to
    // return. An empty list yields ONESHOT_TYPE_MAX, which playVoice() refuses.
    clVoiceList one(two, 1);
    EXPECT_EQ(one.getVoice(), 238);
    EXPECT_EQ(one.getVoice(), 238);
    clVoiceList none(nullptr, 0);
    EXPECT_EQ(none.getVoice(), nsAudio::ONESHOT_TYPE_MAX);
}

TEST_F(AnnounceTest, TheLapVoiceSaysTheLapsToGo)
{
    struct Case {
        int lapsToGo;
        int voice;
    };
    const Case cases[] = {{1, 155}, {2, 229}, {3, 228}, {4, 227}, {5, 226}, {10, 225}, {6, -1}, {0, -1}};
    for (const Case& c : cases) {
        clAnnounce announce(true);
        m_recorder.clear();
        // Turns laps to go into the current lap: 1 to go is lap 3 + 1 - 1 = 3, 3 to go is lap 1,
        // and 10 to go is lap -6. The battle stays at three laps throughout.
        m_work.setLap(MAX_LAP + 1 - c.lapsToGo);
        announce.playLapVoice(false);
        EXPECT_EQ(lastPlayed(), c.voice) << c.lapsToGo;
    }
}

TEST_F(AnnounceTest, TheFinalLapLineComes79UpdatesAfterTheFinalLapVoice)
{
    struct Case {
        int rank;
        bool first;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        clAnnounce& announce = make(false);
        m_laps.set(PLAYER, MAX_LAP, 40, c.rank);
        m_work.setLap(MAX_LAP);
        // The true argument arms the follow-up line; the next test passes false on the same lap
        // and gets none.
        announce.playLapVoice(true);
        EXPECT_EQ(lastPlayed(), 155);
        // 79 is well below the 240 updates that a crash line has to wait behind a playing line, so
        // this follow-up does not keep to that wait.
        EXPECT_EQ(untilALine(200), 79) << c.rank;
        EXPECT_TRUE(c.first ? IsIn(lastPlayed(), clAnnounce::finalLap1stVoice)
                            : IsIn(lastPlayed(), clAnnounce::finalLap2ndVoice))
            << lastPlayed();
        // Stopped the lap voice still playing.
        EXPECT_EQ(m_recorder.stops(155), 1);
    }
}

TEST_F(AnnounceTest, WithoutArmingOrBeforeTheLastLapNoFinalLapLineFollows)
{
    clAnnounce& announce = make(false);
    m_work.setLap(MAX_LAP);
    announce.playLapVoice(false);
    m_work.setLap(MAX_LAP - 1);
    announce.playLapVoice(true);
    // One wait covers both refusals. The two lap voices themselves started before the count began,
    // and 400 updates is far beyond the 79 an armed line would need.
    EXPECT_EQ(untilALine(400), -1);
}

TEST_F(AnnounceTest, ACrashDuringALineIsAnnouncedOnce240UpdatesHavePassed)
{
    clAnnounce& announce = make(false);
    announce.playVoice(static_cast<emOneshotType>(229));
    announce.setCrash(true);
    // The line started before the first of these updates: the 240th may choose again.
    EXPECT_EQ(untilALine(400), 240);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::crashVoice));
    EXPECT_FALSE(announce.isCrash());
    EXPECT_EQ(announce.getCurrentVoice(), lastPlayed());
}

TEST_F(AnnounceTest, TheClimaxLineTakesTheCrashesTurnAndTheCrashIsForgotten)
{
    clAnnounce& announce = make(false);
    m_laps.set(PLAYER, MAX_LAP, clAnnounce::CLIMAX_POINT[0], 1);
    announce.setCrash(true);
    run(1);
    EXPECT_EQ(lastPlayed(), 246);
    EXPECT_FALSE(announce.isCrash());
    // One point further on, the climax no longer matches. The 600 updates outlast the 240 update
    // block, so a crash still remembered would be heard here.
    m_laps.set(PLAYER, MAX_LAP, clAnnounce::CLIMAX_POINT[0] + 1, 1);
    EXPECT_EQ(untilALine(600), -1);
}

TEST_F(AnnounceTest, TheClimaxIsOnlyAnnouncedOnTheFinalLap)
{
    clAnnounce& announce = make(false);
    m_laps.set(PLAYER, MAX_LAP - 1, clAnnounce::CLIMAX_POINT[0], 1);
    run(1);
    EXPECT_TRUE(m_recorder.played().empty());
    EXPECT_FALSE(announce.isCrash());
}

TEST_F(AnnounceTest, TheFirst60ActiveUpdatesAreSilent)
{
    // Built by hand because make() would use up the very silence being measured. The crash is
    // pending from the start, so the line falls on the first update that may choose.
    m_announce = std::make_unique<clAnnounce>(false);
    m_announce->setCrash(true);
    run(100);  // not yet active: nothing counts
    m_announce->setActive(true);
    EXPECT_EQ(untilALine(100), 61);
}

TEST_F(AnnounceTest, ARandomRemarkComesEvery1201Choices)
{
    make(true);
    EXPECT_EQ(untilALine(2000), 1201);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::randomVoice));
    // The remark blocks the next 239 updates; then 1201 choices again.
    EXPECT_EQ(untilALine(3000), 239 + 1201);
}

TEST_F(AnnounceTest, TheTimeAttackKeepsToTheLapFinalLapClimaxAndCrashLines)
{
    clAnnounce& announce = make(false);
    // A rival close ahead for long, then overtaken; no remarks either.
    m_laps.set(1, 1, 41, 0, 0.0f, 50.0f);
    // Long enough for the 62 updates after which a talkative announcer would speak of a rival this
    // close; the 3000 below likewise exceed the 1201 of a random remark.
    run(200);
    m_laps.set(1, 1, 39, 2, 0.0f, -50.0f);
    m_laps.set(PLAYER, 1, 40, 0);
    run(3000);
    EXPECT_TRUE(m_recorder.played().empty());
    // Shows that the silence so far was a choice and not a dead announcer: the crash line still
    // comes on the next update.
    announce.setCrash(true);
    run(1);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::crashVoice));
}

TEST_F(AnnounceTest, ARivalCloseAheadForSixtyOneUpdatesIsAboutToBeOvertaken)
{
    make(true);
    m_laps.set(1, 1, 41, 0, 0.0f, 79.0f);
    EXPECT_EQ(untilALine(200), 62);  // one update finds it, 61 count it down
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::willPassVoice));
}

TEST_F(AnnounceTest, ARivalFartherThan80UnitsIsNotAnnounced)
{
    make(true);
    m_laps.set(1, 1, 41, 0, 0.0f, 80.0f);
    m_laps.set(2, 1, 39, 2, 0.0f, -80.0f);
    // The limit stays under 1201 because this announcer is talkative, and a random remark would
    // otherwise end the wait. At exactly 80 units a rival is already too far.
    EXPECT_EQ(untilALine(1000), -1);
}

TEST_F(AnnounceTest, ARivalCloseBehindForSixtyOneUpdatesIsClosingIn)
{
    make(true);
    m_laps.set(2, 1, 39, 2, 60.0f, 0.0f);
    EXPECT_EQ(untilALine(200), 62);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::willPassedVoice));
}

TEST_F(AnnounceTest, OvertakingTheRivalAheadIsAPass)
{
    make(true);
    run(1);  // the rival ahead is found
    m_laps.set(1, 1, 39, 1);
    m_laps.set(2, 1, 20, 2);
    m_laps.set(PLAYER, 1, 40, 0);
    // A change of places is announced on the very update that sees it, without the 61 update
    // countdown of a rival who is merely close.
    EXPECT_EQ(untilALine(1), 1);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::passVoice));
}

TEST_F(AnnounceTest, BeingOvertakenByTheRivalBehindIsAnnouncedFromThePassedList)
{
    make(true);
    run(1);  // the rival behind is found
    m_laps.set(2, 1, 41, 1);
    m_laps.set(PLAYER, 1, 40, 2);
    EXPECT_EQ(untilALine(1), 1);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::passedVoice));
}

TEST_F(AnnounceTest, ARivalWithoutALapRecordIsSkipped)
{
    clAnnounce announce(true);
    // Runner 7 has no record, as the table holds three runners. It is entered first so that the
    // search must step over it to reach runner 1.
    announce.entry(7, false);  // a free slot
    announce.entry(1, false);
    announce.setActive(true);
    for (int i = 0; i < 62; ++i) {
        announce.update(PLAYER);
    }
    m_laps.set(1, 1, 39, 1);
    m_laps.set(PLAYER, 1, 40, 0);
    announce.update(PLAYER);
    EXPECT_TRUE(IsIn(lastPlayed(), clAnnounce::passVoice));
}

TEST_F(AnnounceTest, NothingHappensWhileSwitchedOffOrWithoutThePlayersLapRecord)
{
    clAnnounce& announce = make(true);
    // A pending crash would speak on the first update that counts, so it exposes an update that is
    // not ignored. It must also still be pending at the end.
    announce.setCrash(true);
    announce.update(7);
    announce.update(-1);
    announce.setActive(false);
    run(10);
    EXPECT_TRUE(m_recorder.calls().empty());
    EXPECT_TRUE(announce.isCrash());
}

TEST_F(AnnounceTest, ALineStopsTheOneBeforeAndTheCurrentOneOrNoneIsRefused)
{
    clAnnounce announce(true);
    const auto v = [](int n) { return static_cast<emOneshotType>(n); };
    EXPECT_TRUE(announce.playVoice(v(229)));
    EXPECT_FALSE(announce.playVoice(v(229)));
    // A refused request leaves the current line alone: 229 is stopped once, by 228, and not by
    // either refusal.
    EXPECT_FALSE(announce.playVoice(nsAudio::ONESHOT_TYPE_MAX));
    EXPECT_TRUE(announce.playVoice(v(228)));
    EXPECT_EQ(m_recorder.stops(229), 1);
    EXPECT_EQ(m_recorder.played(), (std::vector<int>{229, 228}));
}

TEST_F(AnnounceTest, WithNoRivalNextToThePlayerNothingCountsAsAPass)
{
    make(true);
    // The player rises from rank 1 to 0, but the rivals at 5 and 6 are not neighbours, so the
    // better rank alone does not make a pass.
    m_laps.set(1, 1, 60, 5);
    m_laps.set(2, 1, 20, 6);
    m_laps.set(PLAYER, 1, 40, 0);
    EXPECT_EQ(untilALine(1000), -1);
}
