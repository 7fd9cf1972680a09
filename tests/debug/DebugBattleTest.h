#pragma once

#include <cstdint>

#include "tests/debug/RaceTreeTest.h"
#include "tests/support/race/SetUpScriptWriter.h"

// A developers' battle scene on the tools' data tree, stepped by the screens' harness and
// never drawn; the scene still running at the end is killed.
class DebugBattleTest : public RaceTreeTest {
protected:
    void TearDown() override
    {
        if (m_harness->manager().getMember()) {
            m_harness->manager().killAll();
            m_harness->frames(2);
        }
        RaceTreeTest::TearDown();
    }

    // The scene of factory `create` on a course set-up of `rivals` rivals, a frame run.
    template <class tScene>
    tScene& start(clFiber* (*create)(clFiberManager&), int rivals)
    {
        stCpuConfigFixture config;
        config.enemyMax = rivals;
        WriteCpuConfigScripts(m_dir.path(), config);
        m_harness->setDrawEvery(ScreenHarness::NEVER_DRAWN);
        clFiber* scene = create(m_harness->manager());
        EXPECT_NE(scene, nullptr);
        m_harness->frame();
        return *static_cast<tScene*>(scene);
    }
    // The bits pressed for a frame, then a frame with them released.
    void tap(int bits)
    {
        m_harness->tap(static_cast<uint32_t>(bits));
        m_harness->frames(2);
    }
};
