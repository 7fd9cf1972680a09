// The bike and course select in the running program: a game entry runs the two
// screens one after the other in the real frame loop, on the fixture data, to their
// time-outs; then the window is closed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sched.h>
#include <array>

#include "common/app/AppMain.h"
#include "common/gl/GLInclude.h"
#include "common/seq/clFiberManager.h"
#include "race/clEffBikeType.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "seq/seqBikeSelect.h"
#include "seq/seqCourseSelect.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SeqTimerWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/MenuSceneWriter.h"

namespace {

// What the game entry saw.
struct stSeen {
    int bike = -1;
    int color = -1;
    int course = -1;
    std::array<int, 3> centre{};
    int centreReads = 0;
    bool bothRan = false;
};
stSeen l_seen;
clFiberManager* l_manager = nullptr;

int LiveSlots()
{
    int live = 0;
    for (int slot = 0; slot < 64; ++slot) {
        live += l_manager->getState(slot) != 'N' ? 1 : 0;
    }
    return live;
}

// A game entry with only the two screens: the play starts on bike 2 with course 0
// cleared; each screen is made on the main thread as the flow's children are, and waited
// for; the course screen's preview is read back at its centre point while it shows.
class clSelectGame : public clFiber {
public:
    void run(void*)
    {
        clWorkSpace* work = clWorkSpace::getInstance();
        work->initPlay();
        work->setBikeType(2);
        work->setClear(0, true);
        for (int step : {BIKE, COURSE}) {
            m_request = step;
            while (m_request != NONE || LiveSlots() > 1) {
                yield();
            }
        }
        l_seen.bike = work->getBikeType();
        l_seen.color = work->getBikeColor();
        l_seen.course = work->getCourse();
        l_seen.bothRan = m_made == 2;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        for (;;) {
            yield();
        }
    }
    void draw() override;

private:
    enum { NONE, BIKE, COURSE };
    int m_request = NONE;
    int m_made = 0;
};

// Drawn after the course screen: reads its picture back at the preview's centre point
// once the preview shows in full, and ends with the screen.
class clCentreProbe : public clFiber {
public:
    void run(void*)
    {
        while (LiveSlots() > 2) {
            yield();
        }
        m_course = nullptr;
    }
    void draw() override
    {
        if (m_course == nullptr || m_course->getPreviewAlpha() < 1.0f) {
            return;
        }
        if (l_seen.centreReads++ > 0) {
            return;
        }
        unsigned char rgb[3] = {};
        glReadPixels(static_cast<int>(COURSE_CENTER[0]), 767 - static_cast<int>(COURSE_CENTER[1]), 1, 1, GL_RGB,
                     GL_UNSIGNED_BYTE, rgb);
        l_seen.centre = {rgb[0], rgb[1], rgb[2]};
    }

    static const clSeqCourseSelectThread* sm_next;

private:
    const clSeqCourseSelectThread* m_course = sm_next;
};

const clSeqCourseSelectThread* clCentreProbe::sm_next = nullptr;

void clSelectGame::draw()
{
    if (m_request == BIKE && seqBikeSelect(*l_manager) != nullptr) {
        m_made += 1;
    } else if (m_request == COURSE) {
        if (const clSeqCourseSelectThread* course = seqCourseSelect(*l_manager)) {
            m_made += 1;
            clCentreProbe* probe = nullptr;
            clCentreProbe::sm_next = course;
            if (l_manager->createFiber(&probe, nullptr)) {
                l_manager->appendDrawList(probe);
            }
        }
    }
    m_request = NONE;
}

void StartSelectGame(clFiberManager& manager)
{
    l_manager = &manager;
    clSelectGame* game = nullptr;
    if (manager.createFiber(&game, nullptr)) {
        manager.appendDrawList(game);
    }
}

TEST(SelectScreensProgram, BothScreensRunToTheirTimeOutsInTheFrameLoopAndTheProgramEndsInOrder)
{
    TempFolder folder;
    ScopedChdir chdir(folder.path());
    LinkProgramData(folder.path());
    WriteMenuScreenAnimations(folder.path());
    WriteMenuScripts(folder.path());
    WriteCoursePreviewModels(folder.path());
    for (int bike = 0; bike < 5; ++bike) {
        for (int color : {0, 2, 3}) {
            WriteBikeModelFiles(folder.path(), clEffBikeType(bike).getModelType(), color);
        }
    }
    WriteSeqTimers(folder.path().string(), {{"bike_select", 1.0}, {"course_select", 1.0}});
    FakeShell shell;
    clWorkSpaceService race;
    stSeqCreatorTable table{};
    table.entry[SEQ_ID_MAIN] = &StartSelectGame;
    l_seen = {};
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    const char* argv[] = {"a.elf", "-window"};
    testing::internal::CaptureStdout();
    const int status = AppMain(2, argv, table);
    testing::internal::GetCapturedStdout();
    sched_setaffinity(0, sizeof(cpus), &cpus);

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(l_seen.bothRan);
    EXPECT_EQ(l_seen.bike, 2) << "the bike under the cursor";
    EXPECT_EQ(l_seen.color, 1);
    EXPECT_EQ(l_seen.course, 1) << "the easiest course left, the lower number first";
    EXPECT_GT(l_seen.centreReads, 0);
    const std::array<float, 4>& colour = COURSE_PREVIEW_COLOR[1];
    EXPECT_EQ(l_seen.centre,
              (std::array<int, 3>{static_cast<int>(colour[0] * 255.0f), static_cast<int>(colour[1] * 255.0f),
                                  static_cast<int>(colour[2] * 255.0f)}));
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr) << "shut down";
}

}  // namespace
