// The bike select: the turn of the table, steering and START, colours and the time-out,
// the decision's results, the link's record, and the layers of the picture.
#include "seq/seqBikeSelect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/draw/clDrawManager.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMTEXCTRL.h"
#include "common/io/clInputBits.h"
#include "common/sprite/ImageTables.h"
#include "race/clBikeModel.h"
#include "seq/clBikeSelect3DModels.h"
#include "seq/util/clMenuInformation.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/seq/MenuSceneWriter.h"
#include "tests/support/seq/SelectScreenFiles.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Two opening frames and the fade-in come first: the choosing starts in frame 13, and
// the menu input switched on there sees steering from frame 14.
constexpr int FIRST_CHOICE_FRAME = 14;

// Fixture for the tests below. open() starts a harness with a time limit, puts a bike in the work
// space and makes the screen. The tests then feed input and step frames through m_harness, and
// read the outcome from the turntable, the work space, the link's record or the sound log.
class BikeSelectTest : public UnrasterisedScreenTest {
protected:
    // The scripts and the models of the five bikes, in the file colours 0, 2 and 3, are on disk
    // before open() makes a screen. The drawing objects are made here too, since the screens of
    // all the tests use them.
    void SetUp() override
    {
        ScreenTest::SetUp();
        WriteMenuScripts(m_dir.path());
        for (int bike = 0; bike < 5; ++bike) {
            for (int color : {0, 2, 3}) {
                WriteBikeModelFiles(m_dir.path(), clEffBikeType(bike).getModelType(), color);
            }
        }
        mmCreateTextureControler();
        m_draw = std::make_unique<clDrawManager>();
        m_lights = std::make_unique<clLightControl>();
    }
    // The base class goes first, then the lights, the draw manager and the texture controller: the
    // reverse of the order in SetUp.
    void TearDown() override
    {
        ScreenTest::TearDown();
        m_lights.reset();
        m_draw.reset();
        mmDestoryTextureControler();
    }

    // The bike must be in the work space before seqBikeSelect runs, since the turntable takes the
    // bike in front from there. A test that opens more than one screen resets m_harness between
    // them.
    clSeqBikeSelectThread* open(int bike, double seconds = 20.0, bool link = false)
    {
        ScreenHarness& h = start({{"bike_select", seconds}}, link);
        h.work().setBikeType(bike);
        m_screen = seqBikeSelect(h.manager());
        return m_screen;
    }
    // Frames up to and including frame `frame`.
    void runTo(int frame) { m_harness->frames(frame - m_harness->frameNumber()); }
    int bike() const { return m_screen->getTurntable().getBike(); }

    std::unique_ptr<clDrawManager> m_draw;
    std::unique_ptr<clLightControl> m_lights;
    // Plain pointer to the screen made last; each open() overwrites it.
    clSeqBikeSelectThread* m_screen = nullptr;
};

TEST_F(BikeSelectTest, SteeringWrapsRoundTheFiveBikesWithTheChangeSound)
{
    struct Case {
        int start, lean, bike;
    };
    // The two ends of the ring and a step in the middle: 0 - 1 wraps to 4, 4 + 1 wraps to 0, and 2
    // + 1 is simply 3.
    for (const Case& c : {Case{0, -1, 4}, Case{4, 1, 0}, Case{2, 1, 3}}) {
        open(c.start);
        // Stopping at frame 13 makes the lean fall in frame 14, the first in which steering
        // counts, so the sound can be expected in exactly that frame.
        runTo(FIRST_CHOICE_FRAME - 1);
        m_harness->lean(c.lean);
        m_harness->frame();
        EXPECT_EQ(bike(), c.bike) << c.start;
        EXPECT_EQ(framesOf("play 131"), std::vector<int>{FIRST_CHOICE_FRAME}) << c.start;
        // Place 0 is the front. The table turns against the lean, so a lean of 1 gives direction
        // -1.
        EXPECT_EQ(m_screen->getTurntable().getPlace(c.bike), 0) << c.start;
        EXPECT_EQ(m_screen->getTurntable().getDirection(), -c.lean) << c.start;
        EXPECT_EQ(m_screen->getInformation().getRow(clMenuInformation::ITEM_HANDLE),
                  c.lean < 0 ? clMenuInformation::ROW_LEFT : clMenuInformation::ROW_RIGHT)
            << c.start;
        // The next case needs a new harness: runTo and the expected sound frame both count from
        // frame 0.
        m_harness.reset();
    }
}

TEST_F(BikeSelectTest, SteeringDuringTheTurnDoesNothingAndWorksAgainAfterIt)
{
    open(0);
    runTo(FIRST_CHOICE_FRAME - 1);
    m_harness->lean(1);
    m_harness->frame();
    // The change itself took the first frame of the turn, so TURN_FRAMES - 1 more finish it and
    // leave the counter at 0. The lean changes sides each time, so that neither direction gets
    // through.
    for (int frame = 1; frame < clBikeSelect3DModels::TURN_FRAMES; ++frame) {
        m_harness->lean(frame % 2 == 0 ? 1 : -1);
        m_harness->frame();
        ASSERT_EQ(bike(), 1) << frame;
    }
    EXPECT_EQ(m_screen->getTurntable().getCounter(), 0);
    m_harness->frames(2);
    m_harness->lean(1);
    m_harness->frame();
    EXPECT_EQ(bike(), 2);
    // One sound for each accepted change; the leans refused during the turn were silent.
    EXPECT_EQ(framesOf("play 131").size(), 2u);
}

TEST_F(BikeSelectTest, StartInTheFrameOfAChangeDecidesTheNewBike)
{
    open(1);
    runTo(FIRST_CHOICE_FRAME - 1);
    // Both inputs arrive in one frame, and the steering is applied before the decision: 1 - 1 = 0.
    // In these tests the voice is 169 plus the bike, so 169 is expected and 170 must be missing.
    m_harness->lean(-1);
    m_harness->tapStart();
    m_harness->frame();
    EXPECT_EQ(framesOf("play 170"), std::vector<int>{}) << "bike 1's voice is not heard";
    EXPECT_EQ(framesOf("play 169"), std::vector<int>{FIRST_CHOICE_FRAME});
    m_harness->runToEnd();
    // The work space receives the bike late, after the fade-out, hence the run to the end first.
    EXPECT_EQ(m_harness->work().getBikeType(), 0);
}

TEST_F(BikeSelectTest, ATimeOutKeepsTheColourHeldTheFrameBeforeAndSoundsTwice)
{
    struct Case {
        uint32_t held;
        int color;
    };
    // With no shift held the colour is 1; down gives 3 and up gives 2.
    for (const Case& c : {Case{nsInputBit::SHIFT_DOWN, 3}, Case{nsInputBit::SHIFT_UP, 2}, Case{0, 1}}) {
        open(2, 1.0);
        // Pressed before the first frame and not released by the test, so the button is still held
        // when the one second runs out.
        m_harness->input().press(static_cast<int>(c.held));
        m_harness->runToEnd();
        EXPECT_EQ(m_harness->work().getBikeColor(), c.color) << c.held;
        const std::vector<int> decision = framesOf("play 21");
        // Asserted, not expected, because the next lines index both entries. The two decision
        // sounds share a frame, and the voice of bike 2 (169 + 2) joins them once.
        ASSERT_EQ(decision.size(), 2u) << c.held;
        EXPECT_EQ(decision[0], decision[1]) << c.held;
        EXPECT_EQ(framesOf("play 171"), std::vector<int>{decision[0]}) << c.held;
        m_harness.reset();
    }
}

TEST_F(BikeSelectTest, TheColourGoesInAtTheDecisionAndTheBikeAfterTheFadeOut)
{
    open(2);
    runTo(FIRST_CHOICE_FRAME - 1);
    m_harness->lean(1);
    m_harness->frame();
    m_harness->input().press(nsInputBit::SHIFT_UP);
    m_harness->frame();
    EXPECT_EQ(m_screen->getInformation().getRow(clMenuInformation::ITEM_SHIFT), 6);
    m_harness->tapStart();
    m_harness->frame();
    // The lean falls in frame 14, the shift in 15 and START in 16, so the decision is in frame 16,
    // while the turn begun in 14 is still going.
    const int decided = m_harness->frameNumber();
    EXPECT_EQ(framesOf("play 172"), std::vector<int>{decided});
    EXPECT_EQ(framesOf("stop 148"), std::vector<int>{decided});
    EXPECT_EQ(m_harness->work().getBikeColor(), 2);
    EXPECT_EQ(m_screen->getInformation().getState(0), clMenuInformation::STATE_LEAVING);
    EXPECT_EQ(m_screen->getTurntable().getModel(3, 1)->getRiderFlags(), 0u) << "still turning";
    // With the decision in frame 16 the fade-out starts in frame 76. The work space still holds
    // bike 2 in frame 85 and gets bike 3 in frame 86, so code reading the bike during the fade
    // sees the old one.
    const int fadeStart = decided + 60;
    runTo(fadeStart - 1);
    EXPECT_EQ(m_harness->last().fadeTarget, 1.0f);
    m_harness->frame();
    EXPECT_EQ(m_harness->last().fadeTarget, 0.0f);
    runTo(fadeStart + 9);
    EXPECT_EQ(m_harness->work().getBikeType(), 2);
    m_harness->frame();
    EXPECT_EQ(m_harness->work().getBikeType(), 3);
}

TEST_F(BikeSelectTest, TheTurntableStartsWithTheWorkSpacesBikeInFrontAndSwingsTheArrivingBikeOut)
{
    open(3);
    const clBikeSelect3DModels& table = m_screen->getTurntable();
    // Places count on from the bike in front, wrapping at five: bike 0 is at (0 - 3 + 5) % 5 = 2.
    EXPECT_EQ(table.getPlace(3), 0);
    EXPECT_EQ(table.getPlace(4), 1);
    EXPECT_EQ(table.getPlace(0), 2);
    EXPECT_EQ(table.getFov(), 33.0f) << "bike 3's own field of view";
    // Distance from the table's axis: elements 12 and 14 are the x and z of the matrix's
    // translation, and the height is left out.
    auto radius = [&](int b) {
        const clMatrix44f& m = table.getModel(b, 0)->m_matrix;
        return std::hypot(m.m[12], m.m[14]);
    };
    EXPECT_NEAR(radius(3), BIKE_RADIUS, 1e-4);
    runTo(FIRST_CHOICE_FRAME - 1);
    m_harness->lean(1);
    m_harness->frame();
    // At counter 15 the arriving bike is at its full swing outwards and the field of view is half
    // way from 45 to 34, which is 39.5.
    m_harness->runUntil([&] { return table.getCounter() == 15; }, 30);
    EXPECT_NEAR(radius(4), BIKE_RADIUS + clBikeSelect3DModels::SWING, 1e-3);
    EXPECT_NEAR(radius(3), BIKE_RADIUS, 1e-4) << "the others keep to the circle";
    EXPECT_NEAR(table.getFov(), 45.0f + (34.0f - 45.0f) * 0.5f, 1e-4);
    m_harness->runUntil([&] { return table.getCounter() == 0; }, 30);
    EXPECT_NEAR(radius(4), BIKE_RADIUS, 1e-4);
    const clMatrix44f& front = table.getModel(4, 0)->m_matrix;
    // The radius is already known to be BIKE_RADIUS, so a z of the same size leaves x at about 0:
    // straight in front.
    EXPECT_NEAR(front.m[14], BIKE_RADIUS, 1e-4) << "in front, nearest the camera";
}

TEST_F(BikeSelectTest, TheColourModelsAreBuiltOnTheFirstDrawnFrame)
{
    open(0);
    // The slots past 0 hold null until a frame has been drawn, so a caller must not use them
    // straight after opening. Slot 2 then holds colour 3: slot and colour number differ.
    EXPECT_EQ(m_screen->getTurntable().getModel(0, 1), nullptr);
    m_harness->frame();
    EXPECT_EQ(m_screen->getDrawCount(), 1);
    EXPECT_NE(m_screen->getTurntable().getModel(4, 2), nullptr);
    EXPECT_EQ(m_screen->getTurntable().getModel(4, 2)->getColor(), 3);
}

TEST_F(BikeSelectTest, TheLinkCarriesTheBikeEveryFrameAndTheSceneAndColourOnceDecided)
{
    struct Case {
        emGameModeID mode;
        int firstScene;
    };
    for (const Case& c : {Case{GAME_MODE_BATTLE, 9}, Case{GAME_MODE_SINGLE, 0}}) {
        ScreenHarness& h = start({{"bike_select", 20.0}}, true);
        h.work().setGameMode(c.mode);
        h.work().setBikeType(1);
        // A known value beforehand shows whether making the screen writes the scene: a battle sets
        // 9 before any frame has run, while a single game leaves the 0.
        h.battle()->getMenuData().setScene(0);
        m_screen = seqBikeSelect(h.manager());
        EXPECT_EQ(h.battle()->getMenuData().getScene(), c.firstScene) << c.mode;
        runTo(FIRST_CHOICE_FRAME - 1);
        h.lean(1);
        h.frame();
        // The record follows the cursor in the frame of the change, well before START; scene 10
        // and the colour are checked after the decision.
        EXPECT_EQ(h.battle()->getMenuData().getBikeType(), 2) << c.mode;
        h.input().press(nsInputBit::SHIFT_DOWN);
        h.frame();
        h.tapStart();
        h.frame();
        EXPECT_EQ(h.battle()->getMenuData().getScene(), 10) << c.mode;
        EXPECT_EQ(h.battle()->getMenuData().getBikeColor(), 3) << c.mode;
        m_harness.reset();
    }
}

// What the layers look like in the window: the frame covers the left half of the
// screen, above the bikes but the chosen one.
class BikeSelectPictureTest : public BikeSelectTest {
protected:
    // Set in the constructor because googletest runs it before SetUp, and after the constructor of
    // the unrasterised base.
    BikeSelectPictureTest() { m_rasterised = true; }
    // The window pixel on which a point of bike `b`'s body falls.
    std::array<int, 2> onScreen(int b, float fov) const
    {
        const clMatrix44f& model = m_screen->getTurntable().getModel(b, 0)->m_matrix;
        const clMatrix44f eye = m_screen->getTurntable().getViewMatrix() * model;
        const float point[4] = {0.0f, BIKE_ROOT_Y, 0.0f, 1.0f};
        float v[3];
        for (int row = 0; row < 3; ++row) {
            // Column-major product: element row + 4 * column, with the translation in 12 to 14.
            v[row] = eye.m[row] * point[0] + eye.m[4 + row] * point[1] + eye.m[8 + row] * point[2] + eye.m[12 + row];
        }
        // Cotangent of half the vertical angle: a field of view of 30 degrees gives about 3.73.
        const float f = 1.0f / std::tan(fov * 0.5f * 3.14159265f / 180.0f);
        // The camera looks down negative z, hence the division by -v[2]. The range -1 to 1 is then
        // spread over 1360 by 768 pixels, so x = 0 falls on column 680. Rows count from the
        // bottom, as glReadPixels expects.
        const float x = f / (1360.0f / 768.0f) * v[0] / -v[2];
        const float y = f * v[1] / -v[2];
        return {static_cast<int>((x + 1.0f) * 680.0f), static_cast<int>((y + 1.0f) * 384.0f)};
    }
    static std::array<int, 3> pixel(const std::array<int, 2>& at)
    {
        unsigned char rgb[3];
        glReadPixels(at[0], at[1], 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
};

TEST_F(BikeSelectPictureTest, TheChosenBikeCoversTheFrameWhichCoversTheOtherBikes)
{
    WriteImagePicture(m_dir.path().string(), 588, LabelledPicture(588));
    open(0);
    m_harness->frames(20);
    // The window is cleared to black just before the frame under test, so a black pixel means that
    // nothing was drawn there.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, 1360, 768);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_harness->frame();
    glFinish();
    // The chosen bike is projected with its own field of view, the others with the common one; a
    // wrong angle would sample the wrong pixel.
    const std::array<int, 2> chosen = onScreen(0, 30.0f);
    const std::array<int, 2> left = onScreen(1, BIKE_FOV);
    const std::array<int, 2> right = onScreen(4, BIKE_FOV);
    // The comparisons make sense only if the left and chosen bikes lie within the frame's width
    // and the right one outside it.
    ASSERT_LT(left[0], static_cast<int>(FRAME_COVER_WIDTH));
    ASSERT_LT(chosen[0], static_cast<int>(FRAME_COVER_WIDTH));
    ASSERT_GT(right[0], static_cast<int>(FRAME_COVER_WIDTH));
    const std::array<int, 3> black{0, 0, 0};
    const std::array<int, 3> bike = pixel(right);
    EXPECT_NE(bike, black) << "another bike where no frame is";
    const std::array<int, 3> frame = pixel({left[0], left[1] + 150});
    EXPECT_NE(frame, black) << "the frame above and below the bike";
    // Needed for the last two checks: if bike and frame had the same colour, neither could tell
    // which layer is on top.
    EXPECT_NE(frame, bike);
    EXPECT_EQ(pixel(chosen), bike) << "the chosen bike above the frame";
    EXPECT_EQ(pixel(left), frame) << "the frame above the other bikes";
}

}  // namespace
