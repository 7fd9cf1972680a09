// The whole program on a fixture folder: the sequence controller's construction reads
// the rival scale settings through the sequences' set-up, so a sequence in the frame
// loop finds them in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/app/AppMain.h"
#include "common/seq/clSeqControl.h"
#include "seq/util/clSeqUtilService.h"
#include "seq/util/nsSeqUtil.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/RaceConfigScriptWriter.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The scales the sequence saw of a rival of bike type 0 at 200 and at 400 from the origin.
struct stSeen {
    float at200 = 0.0f;
    float at400 = 0.0f;
};
stSeen l_seen;

float ScaleAt(float distance)
{
    clMatrix44f rival = clMatrix44f::identity();
    rival.m[12] = distance;
    return nsSeqUtil::GetEnemyScale(0, rival, {0.0f, 0.0f, 0.0f});
}

class clEnemyScaleSequence : public clFiber {
public:
    void run(void*)
    {
        l_seen.at200 = ScaleAt(200.0f);
        l_seen.at400 = ScaleAt(400.0f);
        clSeqControl::getInstance()->change(SEQ_ID_MAX);
    }
};

void StartEnemyScale(clFiberManager& manager)
{
    clEnemyScaleSequence* sequence = nullptr;
    manager.createFiber(&sequence, nullptr);
}

// Runs the program, with the sequences' set-up registered as the program's wiring does,
// in a fresh folder holding the program's data and, when given, the race configuration.
void RunProgram(const std::optional<stRaceConfigFixture>& config)
{
    TempWorkDir root;
    LinkProgramData(root.path());
    if (config) {
        WriteRaceConfigScript(root.path(), *config);
    }
    FakeShell commands;
    clSeqUtilService sequences;
    stSeqCreatorTable table{};
    std::fill(std::begin(table.entry), std::end(table.entry), &StartEnemyScale);
    const char* argv[] = {"a.elf"};
    l_seen = {};
    testing::internal::CaptureStdout();
    EXPECT_EQ(AppMain(1, argv, table), 0);
    testing::internal::GetCapturedStdout();
}

TEST(SeqUtilProgram, TheFrameLoopsSequencesSeeTheRivalScaleReadWhenTheControllerWasBuilt)
{
    struct Case {
        const char* what;
        std::optional<stRaceConfigFixture> config;
        float at200;
        float at400;
    };
    stRaceConfigFixture config;
    config.enemyScaleBaseLength = 200.0f;
    config.enemyScaleLength = 100.0f;
    config.enemyScaleMax = {5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
    // The script's run comes first, so that the defaults of the second run must have
    // been put back by its own set-up.
    for (const Case& c : {Case{"the script", config, 1.0f, 3.0f},
                          Case{"no script", std::nullopt, 1.0f + 100.0f / 1300.0f, 1.0f + 300.0f / 1300.0f}}) {
        RunProgram(c.config);
        EXPECT_FLOAT_EQ(l_seen.at200, c.at200) << c.what;
        EXPECT_FLOAT_EQ(l_seen.at400, c.at400) << c.what;
    }
}

}  // namespace
