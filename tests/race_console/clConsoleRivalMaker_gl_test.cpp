/*
 * Checks the markers that float above the other runners, from configuration to pixels. Runners are
 * placed at chosen distances, then updates and draws alternate: an update moves a marker's fade,
 * while a draw measures its distance and so affects the next update. Results are read from the
 * marker data, from the list of drawn runners and, for blending, from the screen. The last tests
 * call the free functions that decide who is eligible and which picture a runner gets, and these
 * depend on the work space and the race link.
 */
#include "race_console/clConsoleRivalMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "race/clRaceLink.h"
#include "race/ranking/clRankingDataManager.h"
#include "tests/race_console/RivalMakerScene.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/race/RaceConfigScriptWriter.h"
#include "tests/support/race/RankingWriter.h"

namespace {

class RivalMakerTest : public RivalMakerScene {
protected:
    // The element reads its configuration while it is constructed, so a test writes the script and
    // places its ranking data before calling this. The visible flag is set here so that draws are
    // not held back.
    std::unique_ptr<clConsoleRivalMaker> maker()
    {
        auto made = std::make_unique<clConsoleRivalMaker>(BIKE_NAKED, nullptr);
        made->m_visible = true;
        return made;
    }
    // `updates` frames, each an update and a draw in the chase view.
    static void Run(clConsoleRivalMaker& markers, int updates)
    {
        // The order matters: the view has to be set up before the draw, and the distance found by
        // that draw is what the following update works with.
        for (int i = 0; i < updates; ++i) {
            markers.update();
            ChaseView(0.0f);
            markers.draw();
        }
    }
};

TEST_F(RivalMakerTest, WithoutTheScriptTheSetUpKeepsItsDefaultsAndTheFailureIsReported)
{
    // Capture has to surround the construction, because that is when the script is loaded and the
    // failure printed.
    testing::internal::CaptureStdout();
    const auto markers = maker();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("clLuaObject::load is failed - data/lua/race/race_config.lua"), std::string::npos) << out;
    EXPECT_NE(out.find("Lua Open Error!! "), std::string::npos) << out;
    const clConsoleRivalMaker::stConfig& c = markers->getConfig();
    for (float up : c.upOffset) {
        EXPECT_EQ(up, 15.0f);
    }
    EXPECT_EQ(c.dispLength, 2000.0f);
    EXPECT_EQ(c.scaleMinLength, 0.0f);
    EXPECT_EQ(c.scaleMin, 3.5f);
    EXPECT_EQ(c.scaleMaxLength, 700.0f);
    EXPECT_EQ(c.scaleMax, 17.0f);
}

TEST_F(RivalMakerTest, TheScriptsValuesReplaceTheDefaults)
{
    stRaceConfigFixture config;
    // The values differ from the defaults and from one another, so a swapped or skipped setting
    // shows up.
    config.rivalMakerUpOffset = {11.0f, 12.0f, 13.0f, 14.0f, 15.5f};
    config.rivalMakerDispLength = 1500.0f;
    config.rivalMakerScaleMinLength = 50.0f;
    config.rivalMakerScaleMin = 2.0f;
    config.rivalMakerScaleMaxLength = 600.0f;
    config.rivalMakerScaleMax = 9.0f;
    WriteRaceConfigScript(m_dir.path(), config);
    const auto markers = maker();
    const clConsoleRivalMaker::stConfig& c = markers->getConfig();
    for (int bike = 0; bike < 5; ++bike) {
        EXPECT_EQ(c.upOffset[bike], config.rivalMakerUpOffset[static_cast<size_t>(bike)]) << bike;
    }
    EXPECT_EQ(c.dispLength, 1500.0f);
    EXPECT_EQ(c.scaleMinLength, 50.0f);
    EXPECT_EQ(c.scaleMin, 2.0f);
    EXPECT_EQ(c.scaleMaxLength, 600.0f);
    EXPECT_EQ(c.scaleMax, 9.0f);
}

TEST_F(RivalMakerTest, TheScaleGrowsWithDistanceAndReachesItsMaximumOnlyPastTheScaleMaxLength)
{
    // Past 700 units the scale goes on growing in proportion, by 13.5 per 700 units, until it
    // meets the maximum of 17. That happens at 700 × 17 / 13.5, about 881.5 units.
    const float reachesMax = 700.0f * 17.0f / 13.5f;
    struct stCase {
        float ahead;
        float scale;
    };
    // At 700 the scale is 17 − 3.5 = 13.5, not yet the maximum. 20 units short of the meeting
    // point it is about 16.6, one unit past it the cap of 17 holds, and at 10 units the minimum of
    // 3.5 does.
    for (const stCase& c : {stCase{700.0f, 13.5f}, stCase{reachesMax - 20.0f, (reachesMax - 20.0f) / 700.0f * 13.5f},
                            stCase{reachesMax + 1.0f, 17.0f}, stCase{10.0f, 3.5f}}) {
        m_field->place(1, 0.0f, 0.0f, c.ahead);
        const auto markers = maker();
        Run(*markers, 1);
        EXPECT_NEAR(markers->getData(1).scale, c.scale, 1e-3f) << c.ahead;
        EXPECT_NEAR(markers->getData(1).distance, c.ahead, 1e-2f) << c.ahead;
    }
}

TEST_F(RivalMakerTest, ARunnerNearerThanTheScaleMinLengthGetsNoMarker)
{
    stRaceConfigFixture config;
    config.rivalMakerScaleMinLength = 100.0f;
    WriteRaceConfigScript(m_dir.path(), config);
    m_field->place(1, 0.0f, 0.0f, 60.0f);
    m_field->place(2, 0.0f, 0.0f, 160.0f);
    const auto markers = maker();
    Run(*markers, 3);
    // Runner 1 at 60 units is inside the minimum of 100 and is left out of the drawn list; runner
    // 2 at 160 remains.
    ASSERT_EQ(markers->getDrawnCount(), 1);
    EXPECT_EQ(markers->getDrawn(0), 2);
}

TEST_F(RivalMakerTest, MarkersFadeInAheadAndOutBehindOrBeyondTheDisplayLength)
{
    m_field->place(1, 0.0f, 0.0f, 300.0f);
    m_field->place(2, 0.0f, 0.0f, 2100.0f);
    const auto markers = maker();
    for (int frame = 1; frame <= 9; ++frame) {
        Run(*markers, 1);
        // The fade gains one step per update and stops at 7, which frames 8 and 9 confirm.
        EXPECT_EQ(markers->getData(1).fade, std::min(frame, 7)) << frame;
    }
    // Beyond the display length: in on the first frame, out again once a draw measured it.
    EXPECT_EQ(markers->getData(2).fade, 0);
    // The distance is still 300, well within the display length, so it is the side the runner is
    // on that ends the marker. The fade drops from the first update, 7 to 6, and stays at 0 from
    // the seventh.
    m_field->place(1, 0.0f, 0.0f, -300.0f);
    for (int frame = 1; frame <= 8; ++frame) {
        Run(*markers, 1);
        EXPECT_EQ(markers->getData(1).fade, std::max(7 - frame, 0)) << frame;
    }
}

TEST_F(RivalMakerTest, FarMarkersAreDrawnBeforeNearOnesAndTheTextureUnitsAreLeftClean)
{
    // Placed out of order by distance, so neither runner order nor its reverse gives the expected
    // 2, 3, 1. Blended squares need the far ones first, or a near one would not blend over those
    // behind it.
    m_field->place(1, 0.0f, 0.0f, 300.0f);
    m_field->place(2, 20.0f, 0.0f, 900.0f);
    m_field->place(3, -20.0f, 0.0f, 600.0f);
    const auto markers = maker();
    Run(*markers, 2);
    ASSERT_EQ(markers->getDrawnCount(), 3);
    EXPECT_EQ(markers->getDrawn(0), 2);
    EXPECT_EQ(markers->getDrawn(1), 3);
    EXPECT_EQ(markers->getDrawn(2), 1);

    GLint unit = 0;
    GLint texture = -1;
    // Read before the loop below, which changes the active unit itself.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(texture, 0);
    for (GLenum other : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(other);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << other - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(RivalMakerTest, ARivalAheadShowsItsMarkerAboveItBlendedAtItsFade)
{
    // Rival 500 units ahead: the marker's centre stands 15 + 4 × (scale − 3.5) above it.
    constexpr float AHEAD = 500.0f;
    m_field->place(1, 0.0f, 0.0f, AHEAD);
    const auto markers = maker();
    // Updates alone, without a draw, bring the fade to 3 of 7, a partial opacity that the two
    // draws below do not change.
    for (int i = 0; i < 3; ++i) {
        markers->update();
    }
    ASSERT_EQ(markers->getData(1).fade, 3);
    // Below 700 units the scale follows a quarter sine: 13.5 × sin(500 / 700 × 90°) is about
    // 12.16. It meets the proportional part at 700, where both give 13.5.
    const float scale = 13.5f * std::sin(AHEAD / 700.0f * 3.14159265f / 2.0f);
    const float rise = 15.0f + 4.0f * (scale - 3.5f);
    // Half the screen height, 384 pixels, spans 30 degrees. At 500 units that is about 288.7
    // units, or 1.33 pixels per unit, so a rise of 49.65 units puts the marker's centre 66 pixels
    // up, at row 318.
    const float pixelsPerUnit = 384.0f / (AHEAD * std::tan(30.0f * 3.14159265f / 180.0f));
    const int y = 384 - static_cast<int>(std::lround(rise * pixelsPerUnit));

    int read[2] = {};
    for (int pass = 0; pass < 2; ++pass) {
        // The pass number is the background's brightness, black and then white. With two known
        // backgrounds the opacity can be worked out without knowing the marker's colour.
        ChaseView(static_cast<float>(pass));
        markers->draw();
        const stPicture::tRGBA pixel = ReadScreenRegion(680, y, 1, 1).at(0, 0);
        read[pass] = pixel[0];
    }
    // Over black the marker gives colour × a, over white colour × a + 255 × (1 − a).
    EXPECT_NEAR(1.0f - static_cast<float>(read[1] - read[0]) / 255.0f, 3.0f / 7.0f, 0.02f);
    // The marker's picture is the fixture's marker colour.
    EXPECT_NEAR(read[0], MARKER_FIXTURE_COLOUR[0] * 3.0f / 7.0f, 3.0f);
    // Nothing at the rival's own place below the square.
    ChaseView(0.0f);
    markers->draw();
    const float half = 4.0f * scale * pixelsPerUnit;
    // Half the square is about 64 pixels, so the probe lies at 318 + 64 + 4 = 386, just under its
    // lower edge, where the black background must be untouched.
    const stPicture::tRGBA below = ReadScreenRegion(680, y + static_cast<int>(half) + 4, 1, 1).at(0, 0);
    EXPECT_EQ(below[0] + below[1] + below[2], 0);
}

TEST_F(RivalMakerTest, TimeAttackShowsTheGhostFromLapOneAndEachLapsRunnerInItsLap)
{
    m_work.setGameMode(GAME_MODE_TIME_ATTACK);
    for (int runner = 1; runner <= 3; ++runner) {
        m_field->place(runner, 0.0f, 0.0f, 100.0f * static_cast<float>(runner));
    }
    struct stCase {
        bool ghost;
        int lap;
        bool ghostShown, lap2Shown, lap3Shown;
    };
    // The ghost, runner 1, counts from lap 1 onwards, while runners 2 and 3 count only in the lap
    // of their own number. With the ghost switched off, lap 3 shows none of them.
    for (const stCase& c :
         {stCase{true, 0, false, false, false}, stCase{true, 1, true, false, false}, stCase{true, 2, true, true, false},
          stCase{true, 3, true, false, true}, stCase{false, 3, false, false, false}}) {
        m_work.setUseGhost(c.ghost);
        m_work.setLap(c.lap);
        EXPECT_EQ(nsRivalMaker::IsEligible(1), c.ghostShown) << c.ghost << " lap " << c.lap;
        EXPECT_EQ(nsRivalMaker::IsEligible(2), c.lap2Shown) << c.ghost << " lap " << c.lap;
        EXPECT_EQ(nsRivalMaker::IsEligible(3), c.lap3Shown) << c.ghost << " lap " << c.lap;
    }
}

TEST_F(RivalMakerTest, AThreeCharacterGhostNameUsesTheOddAnimationAndTheMiddleParts)
{
    MakeSaveArea(m_dir.path().string());
    WriteRankingSheets(m_dir.path().string());
    stRankingFixture best;
    // Three letters followed by two ideographic spaces. The padding does not count, so the name
    // has length 3 and sits in the middle three of the five parts, 323 to 327.
    best.name = {0xFF21, 0xFF22, 0xFF23, 0x3000, 0x3000};
    best.time = 1000;
    WriteRankingRecordTA(m_dir.path().string(), true, best);
    // Has to exist before the markers are made, since the ghost's name is taken from the ranking
    // while they are constructed.
    clRankingDataManager rankings;
    m_work.setGameMode(GAME_MODE_TIME_ATTACK);
    const auto markers = maker();
    const clConsoleRivalMaker::stRivalMakerData& ghost = markers->getData(1);
    EXPECT_TRUE(ghost.nameMarker);
    EXPECT_EQ(ghost.image, 400);
    EXPECT_EQ(ghost.animeId, 78);
    EXPECT_EQ(ghost.nameParts[0], 324);
    EXPECT_EQ(ghost.nameParts[1], 325);
    EXPECT_EQ(ghost.nameParts[2], 326);
    EXPECT_EQ(ghost.nameParts[3], 0);
    // The parts the name does not use show nothing.
    EXPECT_EQ(ghost.anime.getImageReplace(323), 1);
    EXPECT_EQ(ghost.anime.getImageReplace(327), 1);
    EXPECT_EQ(markers->getData(2).uv, 221);
}

}  // namespace

namespace {

// A race link that reports a running battle in which seat 3 is outside the player's group. It
// stands in as the shared link for as long as the object lives, since the registration is its
// member.
class GroupLink final : public clRaceLink {
public:
    bool hasBattle() const override { return true; }
    bool isFieldMember(int seat) const override { return seat != 3; }

private:
    teSingletonRegistration<clRaceLink> m_registration{this};
};

TEST_F(RivalMakerTest, MarkerPicturesFollowTheModeAndTheBattleGroup)
{
    m_work.setGameMode(GAME_MODE_SINGLE);
    m_work.setBossNo(4);
    EXPECT_EQ(nsRivalMaker::MarkerUV(1), 215);
    EXPECT_EQ(nsRivalMaker::MarkerUV(5), 214);
    EXPECT_EQ(nsRivalMaker::MarkerUV(8), 214);
    m_work.setSingleLoop(1);
    EXPECT_EQ(nsRivalMaker::MarkerUV(1), 214);

    // Without a battle state every cabinet keeps its own picture.
    m_work.setGameMode(GAME_MODE_BATTLE);
    EXPECT_EQ(nsRivalMaker::MarkerUV(3), 219);
    EXPECT_EQ(nsRivalMaker::MarkerUV(5), 220);
    // From here on the battle group decides. Seat 2 is a member and keeps 216 + 2 = 218, while
    // seat 3 loses its 219 and gets 220, the picture that runner 5 has.
    GroupLink link;
    EXPECT_EQ(nsRivalMaker::MarkerUV(2), 218);
    EXPECT_EQ(nsRivalMaker::MarkerUV(3), 220);
}

}  // namespace
