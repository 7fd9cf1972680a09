// A time attack reached as a player reaches it, through the game flow's own screens on
// the generated tree: coins at the maker logo, the mode select leaned right, the bike,
// transmission, course and ghost chosen with START once each screen has faded in; then
// the race, ridden along the course's line, or straight on with the throttle open and
// the steering centred. The frames run as the frame loop runs them, each drawn frame
// composed onto the window: every third of the menus'; in the race only every 60th, and
// each of those shows road in the lower half of the picture, to the goal. The rider never
// leaves the course's ground (a straight rider is held by its walls). No frame's drawing,
// menus or race, leaves the matrix stacks changed. With SHOT_DIR set, the first and the
// last drawn race frame of each ride are kept there as PNG files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/draw/clConsole.h"
#include "common/draw/clDrawManager.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clLightControl.h"
#include "common/io/clCoin.h"
#include "common/lua/clConfig.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/coll/clGroundColl.h"
#include "seq/flow/FlowChildren.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/PictureFile.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/DemoLineRider.h"
#include "tests/support/seq/GameDataTree.h"
#include "tests/support/seq/ScreenHarness.h"

namespace {

constexpr int RACE_DRAW_EVERY = 60;
// The menus are drawn on every third frame, as a loaded frame loop's catch-up frames
// would leave them: often enough to leave whatever state they leave.
constexpr int MENU_DRAW_EVERY = 3;
// Frames of a screen before the player acts on it: its fade-in is over.
constexpr int HANDS_OFF_FRAMES = 15;
// The menus take some hundreds of frames, the race some thousands.
constexpr int MENU_FRAME_LIMIT = 3000;
constexpr int RACE_FRAME_LIMIT = 15000;
// The least share of the lower half's pixels in the road's paint.
constexpr double MIN_ROAD_SHARE = 0.05;

bool OnCourseGround(const clPlayerBike& player)
{
    const clMatrix& posture = player.getPostureMatrix();
    const stVector3 at = {posture.m[12], posture.m[13] + 20.0f, posture.m[14]};
    float height = 0.0f;
    return clGroundColl::chkPoint(&at, &height, nullptr, nullptr);
}

class RaceThroughTheMenusTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        WriteGameDataTree(m_dir.path());
        MakeSaveArea(m_dir.path().string());
    }
    void TearDown() override { endFlow(); }

    // Starts the game flow with its own screens, the frame loop's draw manager and lamps
    // beside it, which the race's models are lit through.
    ScreenHarness& startFlow()
    {
        m_harness = std::make_unique<ScreenHarness>();
        m_draw = std::make_unique<clDrawManager>();
        m_lights = std::make_unique<clLightControl>();
        clCoin::create();
        m_harness->setComposed(true);
        m_harness->setDrawEvery(MENU_DRAW_EVERY);
        EXPECT_NE(seqMainWith(m_harness->manager(), FlowChildren), nullptr);
        return *m_harness;
    }

    // Ends the flow, its screens and what was made beside them.
    void endFlow()
    {
        m_harness.reset();
        clCoin::destroy();
        m_lights.reset();
        m_draw.reset();
        clConfig::init();
        clConsole::Quit();
    }

    // The player's hands on the screens before the race, frame by frame, until the race
    // has made its player.
    void playToTheRace()
    {
        ScreenHarness& h = *m_harness;
        std::string child;
        int childFrames = 0;
        while (h.work().getPlayer() == nullptr && h.frameNumber() < MENU_FRAME_LIMIT) {
            const std::string now = GetSeqMainSeqName();
            childFrames = now == child ? childFrames + 1 : 1;
            child = now;
            const bool acting = childFrames > HANDS_OFF_FRAMES;
            clCoin* coin = clCoin::getInstance();
            while (child == "seqMakerLogo" && !coin->checkCoin(0, clCoin::COST_START)) {
                coin->addCoin(0, 1);
            }
            h.input().setHandle(child == "seqModeSelect" && acting ? 1.0f : 0.0f);
            if (acting && child != "seqModeSelect" && childFrames % HANDS_OFF_FRAMES == 1) {
                h.tapStart();
            }
            h.frame();
        }
    }

    TempWorkDir m_dir;
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<clDrawManager> m_draw;
    std::unique_ptr<clLightControl> m_lights;
};

TEST_F(RaceThroughTheMenusTest, EverySixtiethFrameShowsRoadToTheGoalRiddenAlongTheLineOrStraightOn)
{
    for (const bool alongTheLine : {true, false}) {
        const std::string ride = alongTheLine ? "along-the-line" : "straight-on";
        ScreenHarness& h = startFlow();
        playToTheRace();
        ASSERT_STREQ(GetSeqMainSeqName(), "seqRaceTimeAttack") << ride;
        EXPECT_EQ(h.work().getGameMode(), GAME_MODE_TIME_ATTACK) << ride;
        const clWorkSpace& work = h.work();
        clDemoLineRider rider;
        int raceFrames = 0;
        int drawn = 0;
        int offGround = 0;
        stPicture first;
        stPicture last;
        while (!work.isGoal() && !work.isTimeUp() && raceFrames < RACE_FRAME_LIMIT) {
            if (alongTheLine) {
                rider.ride(h.input());
            } else {
                h.input().setHandle(0.0f);
                h.input().setAccel(1.0f);
            }
            ++raceFrames;
            const bool draw = raceFrames % RACE_DRAW_EVERY == 0;
            h.setDrawEvery(draw ? 1 : ScreenHarness::NEVER_DRAWN);
            h.frame();
            if (work.getPlayer() != nullptr && !OnCourseGround(*work.getPlayer())) {
                ++offGround;
            }
            if (!draw) {
                continue;
            }
            ++drawn;
            last = ReadScreenRegion(0, 0, SCREEN_W, SCREEN_H);
            first = first.rgba.empty() ? last : first;
            const stPicture lower = ReadScreenRegion(0, SCREEN_H / 2, SCREEN_W, SCREEN_H / 2);
            const int road = CountPixels(lower, IsTreeRoadPixel);
            EXPECT_GE(road, MIN_ROAD_SHARE * SCREEN_W * SCREEN_H / 2) << ride << ", race frame " << raceFrames;
        }
        EXPECT_TRUE(work.isGoal()) << ride << ": the goal within the time, after " << raceFrames << " frames";
        EXPECT_GT(drawn, 10) << ride;
        EXPECT_EQ(offGround, 0) << ride << ": frames with the rider off the course's ground";
        const int changed = h.firstFrame([](const stScreenFrame& f) { return !f.matrixStacksKept; });
        EXPECT_EQ(changed, 0) << ride << ": the first frame whose drawing left the matrix stacks changed";
        EXPECT_TRUE(KeepShot(first, "race-through-the-menus-" + ride + "-first.png"));
        EXPECT_TRUE(KeepShot(last, "race-through-the-menus-" + ride + "-last.png"));
        endFlow();
    }
}

}  // namespace
