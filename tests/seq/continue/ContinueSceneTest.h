#pragma once

#include <vector>

#include "common/io/clCoin.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/ContinueSceneWriter.h"

// A continue screen's test: the working folder also holds every bike's models in the
// three colours and the continue scene; the coin store a test makes goes with it.
class ContinueSceneTest : public UnrasterisedScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteEveryBikeModel(m_dir.path());
        WriteContinueScene(m_dir.path());
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        clCoin::destroy();
    }

    // A linked battle on `course` ended: this cabinet at `own`, the seats in `members`
    // took part (seat n on bike n, colour 1), `credits` continue credits in the machine
    // at a continue cost of one coin, `seconds` to answer.
    ScreenHarness& startLinked(int course, int own, const std::vector<int>& members, int credits, double seconds)
    {
        ScreenHarness& h = start({{"continue_select", seconds}}, true);
        h.work().setCourse(course);
        h.work().setGameMode(GAME_MODE_BATTLE);
        h.battle()->setPCBID(own);
        for (int seat : members) {
            h.battle()->connect(seat);
            h.battle()->setMember(seat, true);
            h.work().setBattlePlayerBike(seat, seat, 1);
        }
        clCoin::getInstance()->setCost(clCoin::COST_CONTINUE, 1);
        clCoin::getInstance()->addCoin(0, credits);
        return h;
    }
};
