// The logo, warning and notice screens: which logo shows when, how long the game's logo
// waits for the file cache and for the linked cabinets, the warning's two pictures on
// the screen, and the notice's texts with their count-down.
#include "seq/attract/seqLogo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/draw/clGraphicFrame.h"
#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/gl/GLInclude.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clSpriteFont.h"
#include "seq/attract/seqNotice.h"
#include "seq/attract/seqWarning.h"
#include "tests/seq/ScreenTest.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/network/FakeBattle.h"

namespace {

// What the logo screen did in one frame.
struct stLogoFrame {
    int logo;
    bool loading;
    float fadeTarget;
};

class LogoTest : public UnrasterisedScreenTest {
protected:
    // Runs the logo screen to its end, noting each frame's logo, whether the loader
    // still runs and the fader's target.
    std::vector<stLogoFrame> play(bool maker, double seconds, bool link = false)
    {
        ScreenHarness& h = start({{"logo", seconds}}, link);
        if (link) {
            h.battle()->setScene(clSeqLogoThread::SCENE_LOGO);
            h.battle()->connect(1);
            h.battle()->seat(1).setScene(clSeqLogoThread::SCENE_LOGO);
        }
        auto* logo = static_cast<clSeqLogoThread*>(maker ? seqMakerLogo(h.manager()) : seqLogo(h.manager()));
        std::vector<stLogoFrame> frames;
        for (int n = 0; n < 3000; ++n) {
            const int shown = logo->getShownLogo();
            h.frame();
            if (!h.last().running) {
                break;
            }
            frames.push_back({shown, m_cache.isStartLoad(), h.last().fadeTarget});
        }
        return frames;
    }
    // The frames between the fade-in of logo `logo` and its fade-out, less the fade-in.
    static int held(const std::vector<stLogoFrame>& frames, int logo)
    {
        int in = -1;
        for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
            const stLogoFrame& f = frames[static_cast<std::size_t>(i)];
            if (f.logo != logo) {
                continue;
            }
            if (in < 0 && f.fadeTarget == 1.0f) {
                in = i;
            } else if (in >= 0 && f.fadeTarget == 0.0f) {
                return i - in - clSeqLogoThread::FADE_FRAMES;
            }
        }
        return -1;
    }
    // A file queued that the loader, never started, does not read.
    void keepCacheBusy()
    {
        WriteFixtureFile(m_dir.path().string(), "data/never_read.bin", std::vector<unsigned char>(16));
        clFileSizeManager sizes;
        ASSERT_TRUE(m_cache.entry("data/never_read.bin", 0));
        m_cache.loadWait(0);
        ASSERT_EQ(m_cache.getLoadWaitCount(), 1);
    }

    clFileCacheManager m_cache;
};

TEST_F(LogoTest, TheFirstPassShowsTheMakersLogoThenTheGamesLogoLaterPassesTheGamesLogoOnly)
{
    for (bool maker : {true, false}) {
        const std::vector<stLogoFrame> frames = play(maker, 1.0);
        std::vector<int> logos;
        for (const stLogoFrame& f : frames) {
            if (f.fadeTarget == 1.0f && (logos.empty() || logos.back() != f.logo)) {
                logos.push_back(f.logo);
            }
        }
        EXPECT_EQ(logos, maker ? (std::vector<int>{346, 447}) : (std::vector<int>{447})) << maker;
        m_harness.reset();
    }
}

TEST_F(LogoTest, ABusyCacheHoldsTheGamesLogoUpTo300FramesFromTheStartOfItsTimeButNeverTheMakers)
{
    keepCacheBusy();
    struct Case {
        double seconds;
        int makerHeld;
        int gameHeld;
    };
    // The game's hold counts the frame in which it asks for the conversion.
    for (const Case& c : {Case{1.0, 60, 301}, Case{2.0, 120, 301}, Case{8.0, 479, 480}}) {
        const std::vector<stLogoFrame> frames = play(true, c.seconds);
        EXPECT_EQ(held(frames, 346), c.makerHeld) << c.seconds;
        EXPECT_NEAR(held(frames, 447), c.gameHeld, 1) << c.seconds;
        m_harness.reset();
    }
}

TEST_F(LogoTest, OnlyTheGamesLogoStopsTheLoaderToConvert)
{
    m_cache.startLoad(clFileCacheManager::SPLIT_WHOLE);
    const std::vector<stLogoFrame> frames = play(true, 1.0);
    bool stoppedUnderMaker = false;
    bool stoppedUnderGame = false;
    for (const stLogoFrame& f : frames) {
        (f.logo == 346 ? stoppedUnderMaker : stoppedUnderGame) |= !f.loading;
    }
    EXPECT_FALSE(stoppedUnderMaker);
    EXPECT_TRUE(stoppedUnderGame);
    EXPECT_FALSE(m_cache.isStartLoad());
}

TEST_F(LogoTest, LinkedTheLogoWaitsAtMost240FramesForTheCacheThen60ForACabinetStillOnTheLogo)
{
    keepCacheBusy();
    const std::vector<stLogoFrame> frames = play(false, 1.0, true);
    EXPECT_EQ(held(frames, 447), 240 + 60 + 1);
    EXPECT_EQ(m_harness->battle()->getScene(), clSeqLogoThread::SCENE_LOGO_DONE);
}

TEST_F(LogoTest, LinkedTheLogoLeavesOnceNoCabinetIsLeftOnTheLogo)
{
    ScreenHarness& h = start({{"logo", 1.0}}, true);
    h.battle()->setScene(clSeqLogoThread::SCENE_LOGO);
    h.battle()->connect(1);
    h.battle()->seat(1).setScene(clSeqLogoThread::SCENE_LOGO);
    seqLogo(h.manager());
    // Ten frames into the meeting the other cabinet leaves the logo.
    h.frames(60 + 60 + 60 + 10);
    h.battle()->seat(1).setScene(clSeqLogoThread::SCENE_LOGO_DONE);
    EXPECT_LT(h.runToEnd(), 1 + 60 + 5) << "not the 50 further frames of the limit";
}

class WarningTest : public ScreenTest {};

TEST_F(WarningTest, ImageSixtySixThenSevenHundredSevenEachFadedInHeldAndFadedOut)
{
    ScreenHarness& h = start({{"warning", 1.0}});
    seqWarning(h.manager());
    h.runToEnd();
    // The frames in which the fader turned to clear and to covered.
    std::vector<int> turns;
    float target = -1.0f;
    for (const stScreenFrame& f : h.records()) {
        if (f.fadeTarget != target) {
            turns.push_back(f.frame);
            target = f.fadeTarget;
        }
    }
    ASSERT_GE(turns.size(), 4u);
    const std::size_t in = turns.size() - 4;
    const auto at = [&](std::size_t turn) { return h.records()[static_cast<std::size_t>(turns[turn] - 1)]; };
    // In over ten frames, held a second (one frame short, counted in floats: 60 frames),
    // out over ten frames.
    EXPECT_EQ(turns[in + 1] - turns[in], 10 + 60);
    EXPECT_EQ(turns[in + 2] - turns[in + 1], 10);
    EXPECT_EQ(turns[in + 3] - turns[in + 2], 10 + 60);
    EXPECT_TRUE(at(in).shows(66));
    EXPECT_TRUE(at(in + 1).shows(66));
    EXPECT_TRUE(h.records()[static_cast<std::size_t>(turns[in + 2] - 2)].shows(66));
    EXPECT_TRUE(at(in + 2).shows(707));
    EXPECT_TRUE(at(in + 3).shows(707));
    EXPECT_FLOAT_EQ(at(in).fadeTarget, 1.0f);
    EXPECT_FLOAT_EQ(at(in + 1).fadeTarget, 0.0f);
    EXPECT_FLOAT_EQ(h.records()[static_cast<std::size_t>(turns[in] + 8)].fade, 1.0f) << "clear after ten frames";
}

TEST_F(WarningTest, TheScreenShowsEachPictureWhole)
{
    // Red and blue alike: the colours read back whichever order the sprite files keep
    // them in.
    const stPicture::tRGBA first = {200, 40, 200, 255};
    const stPicture::tRGBA second = {30, 190, 30, 255};
    for (auto [id, colour] : {std::pair{66, first}, std::pair{707, second}}) {
        const float* size = ImageFileList[id].realSize;
        WriteImagePicture(m_dir.path().string(), id,
                          stPicture(static_cast<int>(size[0]), static_cast<int>(size[1]), colour));
    }
    ScreenHarness& h = start({{"warning", 1.0}});
    h.setComposed(true);
    seqWarning(h.manager());
    // Each picture fully in: after its fade-in.
    for (auto [frames, colour] : {std::pair{12, first}, std::pair{85, second}}) {
        h.frames(frames);
        for (auto [x, y] : {std::pair{5, 5}, std::pair{680, 384}, std::pair{1354, 762}}) {
            GLubyte pixel[4] = {};
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(pixel[c], colour[static_cast<std::size_t>(c)], 2) << x << "," << y << " channel " << c;
            }
        }
    }
}

class NoticeTest : public ScreenTest {};

TEST_F(NoticeTest, ThirteenTextsInFontSixCentredWithTheCountDownAtTheLowerRight)
{
    ScreenHarness& h = start({{"notice", 10.0}});
    auto* notice = static_cast<clSeqNoticeThread*>(seqNotice(h.manager()));
    const std::vector<std::string> texts = {
        "Notice",
        "THIS GAME IS FOR USE",
        "EXCLUSIVELY IN JAPAN.",
        "THE SALE,EXPORT,USE",
        "OR OPERATION OF THIS",
        "GAME OUTSIDE OF JAPAN",
        "MAY BE A VIOLATION OF",
        "INTERNATIONAL COPYRIGHT,",
        "TRADEMARK AND/OR OTHER",
        "RELATED LAWS SUBJECTING",
        "THE VIOLATOR TO LEGAL",
        "PENALTIES.",
        "10",
    };
    for (int key = 0; key < clSeqNoticeThread::TEXT_NUM; ++key) {
        const clSpriteFont& text = notice->getText(key);
        EXPECT_EQ(text.getString(), clSpriteFont::decodeUtf8(texts[static_cast<std::size_t>(key)])) << key;
        EXPECT_EQ(text.getFontType(), 6) << key;
        float x = 0.0f, y = 0.0f;
        text.getStartPosition(nullptr, nullptr, &x, &y);
        if (key == clSeqNoticeThread::COUNT_KEY) {
            EXPECT_FLOAT_EQ(x, 1346.0f);
            EXPECT_FLOAT_EQ(y, 614.0f);
        } else {
            EXPECT_FLOAT_EQ(x, 680.0f) << key;
            EXPECT_FLOAT_EQ(y, key == 0 ? 50.0f : 128.0f + 32.0f * static_cast<float>(key - 1)) << key;
        }
    }
    h.frames(11);
    EXPECT_EQ(notice->getText(clSeqNoticeThread::COUNT_KEY).getString(), L"9") << "the first counted frame";
    h.frames(540);
    EXPECT_EQ(notice->getText(clSeqNoticeThread::COUNT_KEY).getString(), L"0");
    // The count (599 frames from frame 11), the fade-out and the slot freed.
    EXPECT_NEAR(h.runToEnd(), 10 + 599 + 10 - 551, 3);
}

}  // namespace
