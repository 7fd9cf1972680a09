/*
 * Writes an attract script and key files into a temporary folder, builds a scene from them and
 * steps it with update, comparing frame, postures, cut-ins, messages and bike actions. The
 * constructor reads the script, so write has to come before the scene is made. An update works on
 * the current frame and then moves the counter on, so after n plain updates from frame 10 the
 * counter is 10 + n while the postures show frame 9 + n. A cut-in interrupts this by holding the
 * counter for a while.
 */
#include "race/scene/clScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/draw/clConsole.h"
#include "race/scene/FramePosture.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clFrameCamera.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/AttractScriptWriter.h"
#include "tests/support/race/FrameKeyWriter.h"

using nsFramePosture::Column;

namespace {

constexpr int SCENE = 3;

// A scene over frames 10..400: a naked bike riding 1 a frame along x, a super sports
// bike standing on its own keys, a traffic car riding along z, and a camera whose eye
// follows the naked bike.
stAttractSceneFixture RidingScene()
{
    stAttractSceneFixture scene;
    scene.startFrame = 10;
    scene.endFrame = 400;
    scene.cameraPos = "data/demo/eye.bin";
    scene.gaze = "data/demo/gaze.bin";
    scene.yOffset = 1.5f;
    // An entry is type, active flag and key file. The second bike has no file of its own and gets
    // one position for each frame of the scene, 400 - 10 + 1 = 391.
    scene.bikes = {{0, true, "data/demo/bike0.bin"}, {1, false, "nofile"}};
    scene.others = {{3, false, "data/demo/car0.bin"}};
    return scene;
}

class SceneTest : public testing::Test {
protected:
    SceneTest()
    {
        // The keys start at frame 10 with x = 10 and gain 1 a frame, so the bike's x equals the
        // frame shown. The car starts at z = 0 instead, so its z is the frame minus 10.
        WriteFrameBikeFile(m_work.path(), "data/demo/bike0.bin", StraightKeys(10, 400, {10, 10, 0, 0}, 1, 0), {});
        WriteFrameBikeFile(m_work.path(), "data/demo/car0.bin", StraightKeys(10, 400, {10, 50, 0, 0}, 0, 1), {});
        WriteCameraKeyFile(m_work.path(), "data/demo/eye.bin", StraightKeys(10, 400, {10, 10, 5, -20}, 1, 0));
        WriteCameraKeyFile(m_work.path(), "data/demo/gaze.bin", StraightKeys(10, 400, {10, 10, 0, 0}, 1, 0));
    }

    // The answers replace what the named script functions return, given as text, which lets a test
    // supply counts that the fixture's lists could not produce.
    void write(const stAttractSceneFixture& scene, std::map<std::string, std::string> answers = {})
    {
        stAttractScriptFixture script;
        script.scenes[SCENE] = scene;
        script.answers = std::move(answers);
        WriteAttractScript(m_work.path(), script);
    }

    static float bikeX(const clScene& scene, int i) { return Column(scene.getBike(i)->getPostureMatrix(), 3).x; }

    TempWorkDir m_work;
};

TEST_F(SceneTest, TheSceneIsBuiltFromItsEntryOfTheScript)
{
    stAttractSceneFixture scene = RidingScene();
    scene.obsFlag = 1;
    scene.activeFlag = 1;
    write(scene);
    const clScene built(SCENE, nullptr);
    EXPECT_EQ(built.getStartFrame(), 10);
    EXPECT_EQ(built.getEndFrame(), 400);
    EXPECT_EQ(built.getFrame(), 10);
    EXPECT_TRUE(built.getObsFlag());
    EXPECT_TRUE(built.isActive());
    ASSERT_EQ(built.getBikeNum(), 2);
    ASSERT_EQ(built.getOtherNum(), 1);
    EXPECT_EQ(built.getBike(1)->getType(), 1);
    EXPECT_EQ(built.getBike(0)->getPositionCount(), 391);
    EXPECT_EQ(built.getBike(1)->getPositionCount(), 391) << "nofile over the scene's range";
    EXPECT_TRUE(built.getBike(0)->isActive());
    EXPECT_FALSE(built.getOther(0)->isActive());
    EXPECT_EQ(built.getOther(0)->getType(), 3);
    EXPECT_EQ(built.getCamera()->getEyeKeys().count(), 391);
    EXPECT_FALSE(built.getCamera()->getCamera().relative);
    EXPECT_EQ(built.getCamera()->getProjection(), clFrameCamera::DEFAULT_PROJECTION);
}

TEST_F(SceneTest, EachUpdateStepsBikesCarsAndCameraOnTheCurrentFrame)
{
    write(RidingScene());
    clScene scene(SCENE, nullptr);
    clConsole::Init();
    clConsole::SetTarget(8);
    for (int i = 0; i < 5; ++i) {
        scene.update(0.0f);
    }
    // Five updates worked on frames 10 to 14 and left the counter at 15. Bike, camera and console
    // text therefore show 14, and the car, which began at z = 0, shows 4.
    EXPECT_EQ(scene.getFrame(), 15);
    EXPECT_FLOAT_EQ(bikeX(scene, 0), 14.0f);
    EXPECT_FLOAT_EQ(Column(scene.getOther(0)->getPostureMatrix(), 3).z, 4.0f);
    stVector3 eye{};
    scene.getCameraPos(&eye);
    EXPECT_FLOAT_EQ(eye.x, 14.0f);
    // Column 1 of row 20 on page 8.
    EXPECT_STREQ(clConsole::GetLine(20) + 1, "FRAME[14]");
    clConsole::Quit();
}

TEST_F(SceneTest, ACutInHoldsTheSceneStillThenRunsUnderItAndSkipsTheUpdateItEnds)
{
    stAttractSceneFixture fixture = RidingScene();
    fixture.cutins = {{12, 1, 0}};
    write(fixture);
    clScene scene(SCENE, nullptr);
    scene.update(0.0f);
    scene.update(0.0f);
    ASSERT_EQ(scene.getFrame(), 12);
    // The updates so far showed frames 10 and 11, so the bike is held at x = 11 although the
    // counter already reads 12. Frame 12 is first applied when the hold ends.
    const float held = bikeX(scene, 0);
    for (int n = 1; n <= 159; ++n) {
        scene.update(0.0f);
        EXPECT_TRUE(scene.isPause()) << n;
        EXPECT_EQ(scene.getFrame(), 12) << n;
        EXPECT_EQ(bikeX(scene, 0), held) << n;
    }
    // After 159 held updates the scene runs again under the cut-in for 22 more, taking the counter
    // from 12 to 34. The next update ends the cut-in and returns without advancing, so 35 is
    // reached one update later.
    for (int n = 1; n <= 22; ++n) {
        scene.update(0.0f);
        EXPECT_FALSE(scene.isPause()) << n;
        EXPECT_TRUE(scene.isPlayingCutin()) << n;
        EXPECT_EQ(scene.getFrame(), 12 + n) << n;
    }
    scene.update(0.0f);
    EXPECT_FALSE(scene.isPlayingCutin());
    EXPECT_EQ(scene.getFrame(), 34) << "the update that ends the cut-in does nothing more";
    scene.update(0.0f);
    EXPECT_EQ(scene.getFrame(), 35);
}

TEST_F(SceneTest, OfTwoCutInsAtOneFrameOnlyTheFirstStarts)
{
    // The two animations differ in length, 3 frames against 7, so the frame count tells which
    // picture was loaded.
    WriteAnmFile(m_work.path().string(), 76, BuildAnm(NumberedFrames(3)));
    WriteAnmFile(m_work.path().string(), 72, BuildAnm(NumberedFrames(7)));
    stAttractSceneFixture fixture = RidingScene();
    fixture.cutins = {{10, 1, 0}, {10, 2, 1}};
    write(fixture);
    clScene scene(SCENE, nullptr);
    scene.update(0.0f);
    EXPECT_EQ(scene.getCutinCounter(), 1);
    EXPECT_EQ(scene.getCutinAnime().getFrames(), 3) << "picture 1, animation 76";
}

TEST_F(SceneTest, OfTwoMessagesAtOneFrameTheLaterIsReportedForThatFrameOnly)
{
    stAttractSceneFixture fixture = RidingScene();
    fixture.messages = {{11, 5, 2}, {11, 6, 3}, {13, 7, 0}};
    write(fixture);
    clScene scene(SCENE, nullptr);
    // The updates handle frames 10 to 14 in turn. Frame 11 has messages 5 and 6 and the later one
    // wins; a frame without a message reports id -1 and anchor 1, so nothing carries over from the
    // frame before.
    const int ids[] = {-1, 6, -1, 7, -1};
    const int anchors[] = {1, 3, 1, 0, 1};
    for (int i = 0; i < 5; ++i) {
        scene.update(0.0f);
        EXPECT_EQ(scene.getMessageID(), ids[i]) << i;
        EXPECT_EQ(scene.getMessageDatum(), anchors[i]) << i;
    }
}

TEST_F(SceneTest, ValuesOutsideTheirRangeAreStoredAsZero)
{
    stAttractSceneFixture fixture = RidingScene();
    // Each field is checked by itself: picture 9 becomes 0 without dropping the entry, and
    // direction 1 beside the valid picture 4 is kept. Anchors 7 and -1 become 0 while 3 stays.
    fixture.cutins = {{10, 9, 2}, {20, -1, -1}, {30, 4, 1}};
    fixture.messages = {{11, 5, 7}, {12, 5, -1}, {13, 5, 3}};
    write(fixture);
    const clScene scene(SCENE, nullptr);
    const std::vector<clScene::stCutin>& cutins = scene.getCutins();
    ASSERT_EQ(cutins.size(), 3u);
    const int pictures[] = {0, 0, 4};
    const int directions[] = {0, 0, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cutins[i].picture, pictures[i]) << i;
        EXPECT_EQ(cutins[i].direction, directions[i]) << i;
    }
    const int anchors[] = {0, 0, 3};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scene.getMessages()[i].anchor, anchors[i]) << i;
    }
}

TEST_F(SceneTest, BadBikeAndCarIndicesAreReportedAndAnsweredNull)
{
    stAttractSceneFixture fixture = RidingScene();
    fixture.others.clear();
    write(fixture);
    const clScene scene(SCENE, nullptr);
    struct Case {
        bool other;
        int index;
        const char* words;
    };
    for (const Case& c : {Case{false, 2, "bike id error@getBike"}, Case{false, -1, "bike id error@getBike"},
                          Case{true, 0, "other id error@getOther"}}) {
        testing::internal::CaptureStdout();
        const clFrameBike* bike = c.other ? scene.getOther(c.index) : scene.getBike(c.index);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bike, nullptr) << c.words;
        const std::string rule(51, '!');
        EXPECT_EQ(
            out, rule + "\n!!!! ERROR : " + c.words + "\n!!!! VALUE : " + std::to_string(c.index) + "\n" + rule + "\n");
    }
}

TEST_F(SceneTest, ActionsFireOnTheirBikeAtTheirFrameAndActionsNamingNoBikeAreSkipped)
{
    stAttractSceneFixture fixture = RidingScene();
    // An action is frame, bike index and motion. With two bikes, indices 2 and -1 name none and
    // are passed over without stopping the action that follows them.
    fixture.actions = {{11, 0, 5}, {11, 2, 5}, {11, -1, 5}, {12, 1, 3}};
    write(fixture);
    clScene scene(SCENE, nullptr);
    scene.update(0.0f);
    EXPECT_EQ(scene.getBike(0)->getPoint(), 0);
    scene.update(0.0f);
    EXPECT_EQ(scene.getBike(0)->getPoint(), 1) << "charging from frame 11";
    EXPECT_EQ(scene.getBike(1)->getPoint(), 0);
    scene.update(0.0f);
    EXPECT_EQ(scene.getBike(1)->getMotionID(), 3);
}

TEST_F(SceneTest, ActionBikesAreThoseNamedByAnActionOfATypeOtherThanZeroAndTwo)
{
    stAttractSceneFixture fixture = RidingScene();
    fixture.bikes = {
        {0, true, "nofile"}, {1, true, "nofile"}, {2, true, "nofile"}, {3, true, "nofile"}, {4, true, "nofile"}};
    // Each bike's index equals its type here. Types 0 and 2 are named by an action but excluded,
    // type 3 is allowed but has no action, so 1 and 4 remain. Index 5 is past the list and answers
    // false.
    fixture.actions = {{11, 0, 1}, {11, 1, 1}, {11, 2, 1}, {11, 4, 1}};
    write(fixture);
    const clScene scene(SCENE, nullptr);
    const bool expected[] = {false, true, false, false, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(scene.checkActionBike(i), expected[i]) << i;
    }
    EXPECT_FALSE(scene.checkActionBike(5));
}

TEST_F(SceneTest, CountsBelowZeroReadAsZeroAndMissingFileNamesAsNofile)
{
    stAttractSceneFixture fixture = RidingScene();
    fixture.bikes = {{2, true, ""}};
    fixture.cameraPos = "";
    write(fixture, {{"getOtherNum", "-2"},
                    {"getBikeActionNum", "-1"},
                    {"getCutinNum", "-5"},
                    {"getMessageNum", "-1e12"},
                    {"getRepairNum", "-3"}});
    clScene scene(SCENE, nullptr);
    EXPECT_EQ(scene.getOtherNum(), 0);
    EXPECT_TRUE(scene.getActions().empty());
    EXPECT_TRUE(scene.getCutins().empty());
    EXPECT_TRUE(scene.getMessages().empty());
    EXPECT_EQ(scene.getRepairNum(), 0);
    ASSERT_EQ(scene.getBikeNum(), 1);
    EXPECT_EQ(scene.getBike(0)->getPositionCount(), 391);
    EXPECT_TRUE(scene.getCamera()->getEyeKeys().empty());
    // The camera has no eye keys at this point, and an update has to cope with that.
    scene.update(0.0f);
}

TEST_F(SceneTest, AScriptThatDoesNotLoadLeavesASceneOfNothing)
{
    testing::internal::CaptureStdout();
    clScene scene(SCENE, nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/attract.lua"), std::string::npos) << out;
    EXPECT_EQ(scene.getBikeNum(), 0);
    EXPECT_EQ(scene.getFrame(), 0);
    // Even with no script the counter runs, from 0 to 1, so a caller can step an empty scene like
    // any other.
    scene.update(0.0f);
    EXPECT_EQ(scene.getFrame(), 1);
}

TEST_F(SceneTest, TheDatumPlacesCameraAndBikesButNotTheCars)
{
    write(RidingScene());
    clScene scene(SCENE, nullptr);
    scene.update(0.0f);
    const stVector3 point = {1000.0f, 0.0f, 0.0f};
    const float carX = Column(scene.getOther(0)->getPostureMatrix(), 3).x;
    scene.setDatum(&point, 0.0f);
    // The first update left the bike at x = 10. The datum adds 1000 at once, with no further
    // update, and the camera eye moves by the same amount.
    EXPECT_FLOAT_EQ(bikeX(scene, 0), 1010.0f);
    EXPECT_FLOAT_EQ(Column(scene.getOther(0)->getPostureMatrix(), 3).x, carX);
    stVector3 eye{};
    scene.getCameraPos(&eye);
    EXPECT_FLOAT_EQ(eye.x, 1010.0f);
}

TEST_F(SceneTest, ResetReplaysTheSceneFromItsStart)
{
    stAttractSceneFixture fixture = RidingScene();
    // Frame 10 gives the message and frame 11 starts the cut-in, so five updates end inside its
    // hold. Reset has to drop both the running cut-in and the last message, and the next update
    // then finds the message of frame 10 again.
    fixture.cutins = {{11, 0, 0}};
    fixture.messages = {{10, 4, 2}};
    write(fixture);
    clScene scene(SCENE, nullptr);
    for (int i = 0; i < 5; ++i) {
        scene.update(0.0f);
    }
    ASSERT_TRUE(scene.isPlayingCutin());
    scene.reset();
    EXPECT_EQ(scene.getFrame(), 10);
    EXPECT_FALSE(scene.isPlayingCutin());
    EXPECT_EQ(scene.getMessageID(), -1);
    scene.update(0.0f);
    EXPECT_EQ(scene.getMessageID(), 4);
    EXPECT_FLOAT_EQ(bikeX(scene, 0), 10.0f);
}

}  // namespace
