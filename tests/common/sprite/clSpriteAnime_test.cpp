/*
 * Checks how ANM animation data plays: which frame shows after a number of updates, when the end
 * flag rises, and which inputs are turned away. The data is built in memory with numbered frames,
 * so a displayed number proves which step was taken. Playback starts with setAnime, moves with
 * update and is read back through getDispFrame, isBound, isHidden and getMode. A second fixture
 * starts animations by id, from a temporary folder or the file cache, and follows the locks they
 * hold on cached bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "common/sprite/AnmFile.h"
#include "common/sprite/clSpriteAnime.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/FakeStepClock.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

constexpr int TEST_ID = 98;

// Updates first and samples afterwards, so element 0 is the frame shown after the first update.
// The animation keeps its place between calls, so a second call goes on where the last one
// stopped.
std::vector<int> DisplayedFrames(clSpriteAnime& anime, int updates)
{
    std::vector<int> frames;
    for (int i = 0; i < updates; ++i) {
        anime.update();
        frames.push_back(anime.getDispFrame());
    }
    return frames;
}

class SpriteAnimeTest : public testing::Test {
protected:
    void SetUp() override { m_bytes = BuildAnm(NumberedFrames(10)); }

    std::string m_bytes;
};

TEST_F(SpriteAnimeTest, ModeFourPlaysOnceAndHoldsTheLastFrame)
{
    clSpriteAnime anime;
    anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_ONCE, 0, 0, 1);
    ASSERT_TRUE(anime);
    EXPECT_EQ(anime.getFrames(), 10);
    // The first update shows frame 0 instead of moving past it, so ten frames take ten updates:
    // update i + 1 shows frame i, and the end flag rises with the one that shows frame 9.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(anime.isBound()) << "before update " << i + 1;
        anime.update();
        EXPECT_EQ(anime.getDispFrame(), i);
    }
    EXPECT_TRUE(anime.isBound()) << "at its end after the 10th update";
    EXPECT_EQ(DisplayedFrames(anime, 3), (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(anime.getMode(), ANM_HOLD);
}

TEST_F(SpriteAnimeTest, PlayModesStepAsTheirTableSays)
{
    // Bit 0x80 runs a mode backwards: 0x84 shows 9 down to 0. A count of 0 takes the frames from
    // first to the end of the data. Speed is the number of updates a frame stays, so {6, 2, 3, 2}
    // shows 2, 2, 3, 3, 4, 4 and wraps to 2. Modes 7 and 0x87 turn round without showing an end
    // frame twice. Mode 3 goes back to its starting frame and stays there, while mode 1 stays on
    // the last.
    const struct {
        int mode;
        int first;
        int count;
        int speed;
        int updates;
        std::vector<int> frames;
        bool hiddenAtEnd;
    } cases[] = {
        {0x84, 0, 0, 1, 11, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0}, false},
        {7, 0, 4, 1, 10, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3}, false},
        {0x87, 0, 4, 1, 8, {3, 2, 1, 0, 1, 2, 3, 2}, false},
        {6, 2, 3, 2, 8, {2, 2, 3, 3, 4, 4, 2, 2}, false},
        {0x86, 2, 3, 1, 5, {4, 3, 2, 4, 3}, false},
        {3, 1, 3, 1, 6, {1, 2, 3, 1, 1, 1}, false},
        {0x83, 1, 3, 1, 6, {3, 2, 1, 3, 3, 3}, false},
        {5, 0, 2, 1, 2, {0, 1}, true},
        {1, 0, 3, 1, 4, {0, 1, 2, 2}, false},
    };
    for (const auto& row : cases) {
        clSpriteAnime anime;
        anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), row.mode, row.first, row.count, row.speed);
        ASSERT_TRUE(anime) << "mode " << row.mode;
        EXPECT_EQ(DisplayedFrames(anime, row.updates), row.frames) << "mode " << std::hex << row.mode;
        EXPECT_EQ(anime.isHidden(), row.hiddenAtEnd) << "mode " << std::hex << row.mode;
    }
}

TEST_F(SpriteAnimeTest, LoopSetsBoundAtEveryWrapUntilCleared)
{
    clSpriteAnime anime;
    anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_LOOP, 0, 2, 1);
    DisplayedFrames(anime, 2);
    EXPECT_TRUE(anime.isBound());
    anime.clrBound();
    DisplayedFrames(anime, 1);
    EXPECT_FALSE(anime.isBound());
    DisplayedFrames(anime, 1);
    EXPECT_TRUE(anime.isBound());
}

TEST_F(SpriteAnimeTest, ModeTwoStepsHidden)
{
    clSpriteAnime anime;
    anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_HIDE_AT_END, 0, 0, 1);
    EXPECT_TRUE(anime);
    EXPECT_TRUE(anime.isHidden());
    EXPECT_EQ(DisplayedFrames(anime, 2), (std::vector<int>{0, 1}));
}

TEST_F(SpriteAnimeTest, RefusedStartsLeaveItUnusable)
{
    // The data has 10 frames, so a range of 5 from frame 8 would end at 13. A negative first or
    // count is refused too, as are modes 0 and 8 on either side of the playable 1 to 7. 0x81 is
    // refused although mode 1 is valid: the backwards bit does not go with it.
    const struct {
        int mode;
        int first;
        int count;
    } refused[] = {{4, 8, 5}, {4, -1, 2}, {4, 0, -1}, {0, 0, 0}, {8, 0, 0}, {0x81, 0, 0}, {0x88, 0, 0}};
    for (const auto& row : refused) {
        clSpriteAnime anime;
        anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), row.mode, row.first, row.count, 1);
        EXPECT_FALSE(anime) << row.mode << " " << row.first << " " << row.count;
        EXPECT_EQ(anime.getFlags() & clSpriteAnime::FLAG_INVALID_RANGE, clSpriteAnime::FLAG_INVALID_RANGE);
        anime.update();
        EXPECT_EQ(anime.getFrame(), 0);
        // This overload brings no data and reuses what the object has, so it cannot rescue a
        // refused start. The one with data and size can, on the same object, and getFrame then
        // gives the first frame of the range before an update has run.
        anime.setAnime(ANM_ONCE, 1, 2, 1);
        EXPECT_FALSE(anime) << "a restart needs a usable animation";
        anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_ONCE, 1, 2, 1);
        EXPECT_TRUE(anime) << "a start with a valid range";
        EXPECT_EQ(anime.getFrame(), 1);
    }
    clSpriteAnime empty;
    EXPECT_FALSE(empty) << "no data yet";
    empty.setAnime(ANM_ONCE, 0, 0, 1);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.getFrames(), 0);
}

TEST_F(SpriteAnimeTest, DamagedDataIsRefused)
{
    std::string zeroFrames = m_bytes;
    // The frame count is a little-endian number at offset 0. Ten fits in its lowest byte, so
    // clearing that byte alone makes the count 0.
    zeroFrames[0] = 0;
    std::string tooMany = BuildAnm({});
    tooMany.replace(0, 4, std::string("\x00\x00\x01\x00", 4));  // 65536
    tooMany.resize(64, '\0');
    std::string truncated = m_bytes.substr(0, m_bytes.size() - 1);
    // Frame 0's table entry sits at byte 8, where the two cases below overwrite it. With four
    // bytes for each of ten frames the table would run to byte 48, so 40 bytes cut it off inside.
    std::string shortTable = m_bytes.substr(0, 40);
    std::string badIndex = m_bytes;
    badIndex[8] = 100;  // frame 0 starts at part 100
    std::string negativeIndex = m_bytes;
    negativeIndex.replace(8, 4, std::string("\xff\xff\xff\xff", 4));
    for (const std::string& bytes : {zeroFrames, tooMany, truncated, shortTable, badIndex, negativeIndex}) {
        clSpriteAnime anime;
        anime.setAnime(bytes.data(), static_cast<int>(bytes.size()), ANM_ONCE, 0, 0, 1);
        EXPECT_FALSE(anime);
        EXPECT_EQ(anime.getFlags() & clSpriteAnime::FLAG_INVALID_DATA, clSpriteAnime::FLAG_INVALID_DATA);
    }
    std::string emptyFrame = BuildAnm({{}, {stAnmFixturePart{}}});
    clSpriteAnime anime;
    anime.setAnime(emptyFrame.data(), static_cast<int>(emptyFrame.size()), ANM_ONCE, 0, 0, 1);
    EXPECT_TRUE(anime) << "a frame of no parts is fine";
}

TEST_F(SpriteAnimeTest, AnImageNumberOfIntMinReadsAsNoImageAndAddColoursAreClamped)
{
    stAnmFixturePart part;
    part.image = -0x7FFFFFFF - 1;
    part.add[0] = 0x7FFFFFFF;
    part.add[1] = -0x7FFFFFFF - 1;
    part.add[2] = -0x7FFFFFFF;
    part.add[3] = -300;
    stAnmFixturePart plain;
    plain.image = -0x7FFFFFFF;
    const std::string bytes = BuildAnm({{part, plain}});
    ASSERT_EQ(clAnmView::check(bytes.data(), bytes.size()), clAnmView::CHECK_OK);
    const clAnmView view(bytes.data());
    const stAnmPart read = view.getPart(0, 0);
    EXPECT_EQ(read.image, 0);
    const int most = clAnmView::MAX_ADD;
    EXPECT_EQ(std::vector<int>(read.add, read.add + 4), (std::vector<int>{most, -most, -most, -300}));
    EXPECT_EQ(view.getPart(0, 1).image, -0x7FFFFFFF) << "only INT_MIN has no negation";
}

TEST_F(SpriteAnimeTest, StopHoldsAndImageReplacementsFollowTheirRules)
{
    clSpriteAnime anime;
    anime.setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_LOOP, 0, 0, 1);
    anime.stop();
    EXPECT_TRUE(anime.isBound());
    EXPECT_EQ(anime.getMode(), ANM_HOLD);

    // A UV replacement is stored as the negative of its index, so 5 reads back as −5, and 0 reads
    // as no replacement. Further down, image number 0 acts as a reset: the entry for 101 goes with
    // it.
    anime.setImageReplace(100, 200);
    EXPECT_EQ(anime.getImageReplace(100), 200);
    anime.setImageReplaceUV(100, 5);
    EXPECT_EQ(anime.getImageReplace(100), -5);
    anime.setImageReplace(100, 0);
    EXPECT_EQ(anime.getImageReplace(100), 0);
    anime.setImageReplace(100, 200);
    anime.setImageReplace(100, &anime);
    EXPECT_EQ(anime.getImageReplace(100), 0) << "an object takes the image's place instead";
    anime.setImageReplace(101, 300);
    anime.setImageReplace(0, 0);
    EXPECT_EQ(anime.getImageReplace(101), 0);
}

TEST_F(SpriteAnimeTest, ClusterKeepsAnimationsByKeyAndStepsThemAll)
{
    clSpriteAnimeCluster cluster;
    cluster[2].setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_ONCE, 0, 0, 1);
    cluster[1].setAnime(m_bytes.data(), static_cast<int>(m_bytes.size()), ANM_ONCE, 3, 0, 1);
    // Indexing creates a missing entry, so this bare expression raises the size to 3. The entry
    // has no data and has to get through the cluster's updates beside the playing ones.
    cluster[5];
    EXPECT_EQ(cluster.size(), 3u);
    EXPECT_FALSE(cluster[5]) << "a new animation has no data";
    cluster.update();
    cluster.update();
    EXPECT_EQ(cluster[2].getDispFrame(), 1);
    EXPECT_EQ(cluster[1].getDispFrame(), 4);
    cluster.clear(2);
    EXPECT_EQ(cluster.size(), 2u);
    cluster.clear();
    EXPECT_EQ(cluster.size(), 0u);
}

// Reading animations by id, from disk and through the file cache.
class SpriteAnimeFileTest : public testing::Test {
protected:
    void TearDown() override
    {
        m_clock.open();
        m_cache.reset();
    }
    // Brings the file of an id into the cache; the file must have been written before. With
    // SPLIT_WHOLE one step of the clock is enough to load it. The assertions return from this
    // helper only, so after a failed load the calling test still goes on.
    void startCache(int id)
    {
        m_sizes = std::make_unique<clFileSizeManager>();
        m_cache = std::make_unique<clFileCacheManager>(m_clock);
        ASSERT_TRUE(m_cache->entry(sprite_anime_data_file[id], 1));
        m_cache->loadWait(1);
        m_cache->startLoad(clFileCacheManager::SPLIT_WHOLE);
        m_clock.step();
        ASSERT_TRUE(m_cache->isLoad(sprite_anime_data_file[id]));
    }

    TempWorkDir m_dir;
    FakeStepClock m_clock;
    std::unique_ptr<clFileSizeManager> m_sizes;
    std::unique_ptr<clFileCacheManager> m_cache;
};

TEST_F(SpriteAnimeFileTest, ReadsFromDiskAndReportsBadFiles)
{
    const std::string root = m_dir.path().string();
    WriteAnmFile(root, TEST_ID, BuildAnm(NumberedFrames(10)));
    clSpriteAnime anime;
    anime.setAnime(TEST_ID, ANM_ONCE, 0, 0, 1);
    EXPECT_TRUE(anime);
    EXPECT_EQ(anime.getFrames(), 10);

    WriteAnmFile(root, 5, std::string(8, '\x01'));
    // An id outside the table is reported by number and a file of the wrong size by path, while 0
    // and 6 fail without output. The texts are compared byte for byte, spelling included.
    const struct {
        int id;
        const char* output;
    } failures[] = {
        {5, "illigal file size data/anime/us/resource/atr_vs_welcome.anm\n"},
        {175, "illigal anmid 175\n"},
        {-1, "illigal anmid -1\n"},
        {0, ""},
        {6, ""},
    };
    for (const auto& row : failures) {
        clSpriteAnime failed;
        testing::internal::CaptureStdout();
        failed.setAnime(row.id, ANM_ONCE, 0, 0, 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.output) << row.id;
        EXPECT_FALSE(failed) << row.id;
    }
}

TEST_F(SpriteAnimeFileTest, SharesTheCachedBytesWhileLockedAndUnlocksWhenDone)
{
    WriteAnmFile(m_dir.path().string(), TEST_ID, BuildAnm(NumberedFrames(4)));
    startCache(TEST_ID);
    const char* path = sprite_anime_data_file[TEST_ID];
    std::filesystem::remove(path);  // from now on only the cache has it
    {
        clSpriteAnime first;
        clSpriteAnime second;
        first.setAnime(TEST_ID, ANM_ONCE, 0, 0, 1);
        second.setAnime(TEST_ID, ANM_ONCE, 0, 0, 1);
        EXPECT_TRUE(first);
        EXPECT_TRUE(second);
        EXPECT_EQ(first.getFrames(), 4);
        m_cache->free(path);
        EXPECT_TRUE(m_cache->isEntry(path)) << "locked by the animations";
        const std::string other = BuildAnm(NumberedFrames(2));
        // Starting from other data gives back the lock that second held on the cached file. The
        // lock of first goes only when its destructor runs at the end of this scope, which is why
        // the last free stands outside it.
        second.setAnime(other.data(), static_cast<int>(other.size()), ANM_ONCE, 0, 0, 1);
        EXPECT_EQ(second.getFrames(), 2);
        m_cache->free(path);
        EXPECT_TRUE(m_cache->isEntry(path)) << "still locked by the first";
    }
    m_cache->free(path);
    EXPECT_FALSE(m_cache->isEntry(path)) << "both locks returned";
}

TEST_F(SpriteAnimeFileTest, ConvertedAnimationsStayReadable)
{
    WriteAnmFile(m_dir.path().string(), TEST_ID, BuildAnm(NumberedFrames(3)));
    startCache(TEST_ID);
    m_cache->convert(clFileCacheManager::TYPE_ANIME);
    clSpriteAnime anime;
    anime.setAnime(TEST_ID, ANM_LOOP, 0, 0, 1);
    EXPECT_EQ(anime.getFrames(), 3);
}

}  // namespace
