#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/draw/clConsole.h"
#include "common/lua/clConfig.h"
#include "common/math/stVector3.h"
#include "seq/race/clSeqBattle.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/SetUpScriptWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/ScreenHarness.h"
#include "tests/support/seq/SeqBattleProbe.h"

// The linked battle race through the fiber manager on the synthetic data tree, with a
// scripted battle state standing in for the other cabinets: its start, clock and end
// (clSeqBattleClock_gl_test), its hits (clSeqBattleHit_gl_test), its vehicles and
// drawing (clSeqBattle_gl_test).
class SeqBattleTest : public ScreenTest {
protected:
    static constexpr int GROUP = 2;
    static constexpr int FRAME_LIMIT = 3000;
    // The data record's flag of a cabinet that has started its race.
    static constexpr uint8_t RACING_BIT = 0x08;

    // What a cabinet under the master saw of its race.
    struct stFollowed {
        std::vector<float> startThrottles;
        int delaysOtherThanThree = 0;
        int started = 0;
        int positiveAt = 0;
        int rankTaken = 0;
    };

    // When a race waited at the start, passed the wait and started, by frame (0 not yet),
    // and the link's frame count at the start.
    struct stStartSeen {
        int waitedFrom = 0;
        int countFrom = 0;
        int started = 0;
        uint32_t linkFrameAtStart = 0;
    };

    // The frames in which a race's own bike showed a hit, whether its hub set a hit mark,
    // and where one of its traffic cars stands.
    struct stReportedHits {
        int ownHitFrames = 0;
        bool ownMarked = false;
        stVector3 car;
    };

    // A record the own cabinet sent after a frame, and whether the race had started and
    // reached its goal by the frame's end.
    struct stSent {
        _battledata record;
        bool started = false;
        bool goal = false;
    };

    void TearDown() override
    {
        m_probe.reset();
        ScreenTest::TearDown();
        clConfig::init();
        clConsole::Quit();
    }

    // The harness on HIGHWAY with this cabinet on `own`, lined up with the players of the
    // group on `seats`; `master` holds the master bit. Every other seat is out of the
    // group.
    FakeBattle& start(int own, const std::vector<int>& seats, int master)
    {
        if (!m_treeWritten) {
            WriteRaceConsoleDataTree(m_dir.path());
            WriteShadowTree(m_dir.path());
            m_treeWritten = true;
        }
        WriteCpuConfigScripts(m_dir.path(), stCpuConfigFixture{});
        m_harness = std::make_unique<ScreenHarness>(true);
        m_harness->setDrawEvery(60);
        // The drawn frames run their draw calls; a test that reads the picture asks for pixels.
        m_harness->setRasterised(false);
        m_harness->work().setCourse(0);
        m_harness->work().setBikeType(0);
        FakeBattle& battle = *m_harness->battle();
        battle.setPCBID(own);
        for (int seat = 0; seat < 4; ++seat) {
            const bool member = std::find(seats.begin(), seats.end(), seat) != seats.end();
            battle.connect(seat, member);
            battle.setGroup(seat, member ? GROUP : -1);
            battle.setMember(seat, member);
            battle.setOutsider(seat, !member);
            battle.seat(seat).setMaster(seat == master);
            battle.seat(seat).setEntryState(member ? GROUP : 0);
        }
        battle.getMenuData().setMaster(own == master);
        battle.getMenuData().setSeat(own);
        battle.getMenuData().setEntryState(GROUP);
        return battle;
    }

    // The race from the factory; once it is built (frame 0) and after each frame
    // `afterFrame` sees the frame's number, and the race goes on until it answers true or
    // the fiber ends.
    void race(const std::function<bool(int)>& afterFrame)
    {
        ScreenHarness& h = *m_harness;
        m_fiber = seqRaceBattle(h.manager());
        ASSERT_NE(m_fiber, nullptr);
        m_probe = std::make_unique<clSeqBattleProbe>(*m_fiber);
        if (afterFrame(0)) {
            return;
        }
        h.runUntil([&] { return afterFrame(h.frameNumber()) || !h.manager().getMember(); }, FRAME_LIMIT);
    }

    stFollowed followMaster(int finalRank);
    // The race until its start, the other player's cabinet scripted by `other` before
    // each frame (given the frame and what is seen so far); the link's frame count runs
    // on by one a frame.
    stStartSeen watchStart(FakeBattle& battle, const std::function<void(int, const stStartSeen&)>& other);
    // How far seat `seat`'s grid slot lies from the own seat 0's, in x and z.
    stVector3 gridAside(int seat) const
    {
        const stVector3 a = m_probe->seatStart(0);
        const stVector3 b = m_probe->seatStart(seat);
        return {b.x - a.x, 0.0f, b.z - a.z};
    }
    // What a cabinet under seat 0's master hears of it: its record and its master record,
    // and the frames this cabinet has counted down.
    struct stHeardMaster {
        _battledata data;
        _battlemaster master;
        int countdown = 0;
    };
    // Seat 0's records as this cabinet hears them in `frame`, three frames old, the master
    // record counted on a frame; the master's clock turns positive once this cabinet has
    // counted down more than ten frames.
    void hearMaster(FakeBattle& battle, int frame, stHeardMaster& heard)
    {
        heard.countdown += !framesOf("play 143").empty() && !m_harness->work().isStart() ? 1 : 0;
        heard.data.raceClock = heard.countdown > 10 ? 0.5f : -2.5f;
        heard.data.flags |= RACING_BIT;
        heard.data.frame = static_cast<uint32_t>(frame - 3);
        heard.master.counter = static_cast<uint8_t>(frame % 200 + 1);
        std::memcpy(heard.master.header + 4, &heard.data.frame, sizeof(heard.data.frame));
        battle.setFrame(static_cast<uint32_t>(frame));
        battle.receive(0, heard.data);
        battle.receive(heard.master);
    }
    // The own bike's record moved by `aside`, as seat `seat` sends it: a bike that rides
    // beside the own one.
    static _battledata Beside(FakeBattle& battle, const stVector3& aside, int seat)
    {
        _battledata other = battle.getData();
        other.posture[9] += aside.x;
        other.posture[11] += aside.z;
        other.player.position[0] += aside.x;
        other.player.position[2] += aside.z;
        other.setSeat(seat);
        return other;
    }
    stReportedHits reportHits(int current);

    // One row of a table of races: the last row's race ended, then a new harness with the
    // master on the first of `seats` and the other player's cabinet already racing.
    FakeBattle& startRow(const std::vector<int>& seats)
    {
        endRace();
        FakeBattle& battle = start(seats.front(), seats, seats.front());
        battle.seat(seats.back()).setScene(clSeqBattle::SCENE_RACE);
        return battle;
    }

    // The race of the harness ended and the harness gone, for another one.
    void endRace()
    {
        if (m_harness) {
            m_fiber = nullptr;
            m_probe.reset();
            m_harness->manager().killAll();
            m_harness->frames(2);
            m_harness.reset();
        }
    }
    std::vector<stSent> sendBeside();

    std::unique_ptr<clSeqBattleProbe> m_probe;
    clFiber* m_fiber = nullptr;
    bool m_treeWritten = false;
};
