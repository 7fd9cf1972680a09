// The single race through the fiber manager on the synthetic data tree's oval.
#include "seq/race/clSeqRaceSingleThread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "race/clAutoRun.h"
#include "race/clLap.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

class SeqRaceSingleTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteRaceConsoleDataTree(m_dir.path());
        PrepareScreenFolder(m_dir.path());
        m_harness = std::make_unique<ScreenHarness>();
    }
    void TearDown() override
    {
        m_driver.reset();
        m_harness.reset();
    }

    // The scripted rider: full throttle, steering along the course's demo line.
    void drive()
    {
        const clPlayerBike* bike = clWorkSpace::getInstance()->getPlayer();
        if (bike == nullptr) {
            return;
        }
        if (m_driver == nullptr) {
            m_driver = std::make_unique<clAutoRun>(clAutoRun::LINE_DEMO_PLAYER, bike->getPostureMatrix().m[12],
                                                   bike->getPostureMatrix().m[14]);
        }
        m_driver->update(1.0f, bike->getPostureMatrix());
        m_harness->input().setHandle(m_driver->getSteer());
        m_harness->input().setAccel(1.0f);
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<clAutoRun> m_driver;
};

TEST_F(SeqRaceSingleTest, Explore)
{
    ScreenHarness& h = *m_harness;
    h.setDrawEvery(30);
    clWorkSpace& work = h.work();
    work.setCourse(0);
    work.setBikeType(0);
    clFiber* race = seqRaceSingle(h.manager());
    ASSERT_NE(race, nullptr);
    for (int f = 0; f < 6000 && h.manager().getMember(); ++f) {
        drive();
        h.frame();
        if (f % 120 == 0) {
            const clPlayerBike* bike = work.getPlayer();
            if (bike != nullptr) {
                std::printf("%d: %.0f %.0f speed %.1f lap %d rank %d start %d goal %d rest %.1f\n", f,
                            bike->getPostureMatrix().m[12], bike->getPostureMatrix().m[14], bike->getSpeed(),
                            work.getLap(), work.getRank(), work.isStart(), work.isGoal(), work.getRestTime());
            }
        }
    }
    std::printf("end: goal %d timeup %d rank %d lap %d goal time %.2f\n", work.isGoal(), work.isTimeUp(),
                work.getRank(), work.getLap(), work.getGoalTime());
}

}  // namespace
