/*
 * Checks the tables of asset paths and the functions that enter them in the file cache. The table
 * tests compare counts, folders and name prefixes without a cache. The entry tests write the
 * listed files into a temporary folder, enter them under a key, read the names back from the
 * cache's dump and then free that key, which has to empty the cache. A last test makes the same
 * calls with no cache present.
 */
#include "seq/util/nsSeqCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/file/clFileCacheManager.h"
#include "common/file/clFileSizeManager.h"
#include "seq/util/nsSeqList.h"
#include "tests/support/common/FakeStepClock.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

using namespace nsSeqCache;

namespace {

// A list is a pointer and a count. Copying it into strings lets lists be compared by their text
// and not by address.
std::vector<std::string> Paths(const stFileList& list)
{
    return std::vector<std::string>(list.file, list.file + list.count);
}

std::vector<std::string> Joined(std::initializer_list<stFileList> lists)
{
    // Keeps the order of the arguments and does not drop repeats, since the tests compare it with
    // the order of entry.
    std::vector<std::string> paths;
    for (const stFileList& list : lists) {
        const std::vector<std::string> more = Paths(list);
        paths.insert(paths.end(), more.begin(), more.end());
    }
    return paths;
}

bool StartsWithAny(const std::string& text, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes) {
        if (text.starts_with(prefix)) {
            return true;
        }
    }
    // Reached when nothing matched, which counts as a match only if no prefixes were given.
    return prefixes.empty();
}

// Every path lies in one of the asset folders with that folder's extension and its file
// name begins with one of `names` (any name when there are none); no path is listed
// twice.
void ExpectPattern(const stFileList& list, const std::vector<std::string>& names, const std::string& what)
{
    struct stFolder {
        const char* folder;
        const char* extension;
    };
    const stFolder folders[] = {{"data/texture/", ".dds"},
                                {"data/sprite/us/resource/", ".dds"},
                                {"data/model/", ".bin"},
                                {"data/motion/", ".bin"},
                                {"data/anime/us/resource/", ".anm"}};
    std::set<std::string> seen;
    for (const std::string& p : Paths(list)) {
        // The text after the last slash. As the path must equal a folder plus this name, a file in
        // a deeper subfolder fails.
        const std::string name = p.substr(p.rfind('/') + 1);
        bool placed = false;
        for (const stFolder& f : folders) {
            // An extension is four characters long, so a longer name has something in front of it.
            placed = placed || (p == f.folder + name && name.ends_with(f.extension) && name.size() > 4);
        }
        EXPECT_TRUE(placed) << what << ": " << p;
        EXPECT_TRUE(StartsWithAny(name, names)) << what << ": " << p;
        EXPECT_TRUE(seen.insert(p).second) << what << " lists twice: " << p;
    }
}

// A course's files: its models and textures, and its effect models.
std::vector<std::string> CourseNames(std::initializer_list<std::string> codes)
{
    std::vector<std::string> names;
    for (const std::string& code : codes) {
        // The code cs gives cs_, cs. and ef_cs_. The mark after the code keeps out longer names
        // that merely begin with the same letters.
        names.insert(names.end(), {code + "_", code + ".", "ef_" + code + "_"});
    }
    return names;
}

TEST(SeqCacheLists, EachListHasItsCountAndItsNamePattern)
{
    const int consoleCounts[] = {95, 150, 96, 95};
    for (int type = 0; type < CONSOLE_TYPE_NUM; ++type) {
        EXPECT_EQ(ConsoleList[type].count, consoleCounts[type]) << type;
        ExpectPattern(ConsoleList[type], {"cons_", "boost_lv", "console_pack_"}, "console " + std::to_string(type));
    }
    EXPECT_EQ(CommonList.count, 87);
    ExpectPattern(CommonList, {}, "common");
    const int courseCounts[] = {118, 120, 179, 173, 127};
    // The last two courses draw on two codes each, so their files may begin with either.
    const std::vector<std::string> courseNames[] = {CourseNames({"cs"}), CourseNames({"ym"}), CourseNames({"hm"}),
                                                    CourseNames({"ws", "wg"}), CourseNames({"kj", "fc"})};
    // In course order, which is not the bike order of the motion prefixes further down: sm is
    // second here and last there.
    const char* rivals[] = {"nk", "sm", "bs", "ss", "am"};
    for (int course = 0; course < COURSE_NUM; ++course) {
        const std::string rival = rivals[course];
        EXPECT_EQ(CourseList[course].count, courseCounts[course]) << course;
        ExpectPattern(CourseList[course], courseNames[course], "course " + std::to_string(course));
        EXPECT_EQ(CutinList[course].count, 33) << course;
        ExpectPattern(CutinList[course],
                      {"cutin_" + rival, "res_" + rival, "edd_" + rival, "end_" + rival, "ope_" + rival},
                      "cut-in " + std::to_string(course));
    }
    EXPECT_EQ(OthercarList.count, 29);
    ExpectPattern(OthercarList, {"ot_"}, "traffic");
    EXPECT_EQ(ObstacleList.count, 64);
    ExpectPattern(ObstacleList, {}, "obstacles");
    const int seqCounts[] = {456, 200, 158, 110};
    for (int id = 0; id < CACHE_ID_NUM; ++id) {
        EXPECT_EQ(nsSeqList::SeqList[id].count, seqCounts[id]) << id;
        ExpectPattern(nsSeqList::SeqList[id], {}, "screen " + std::to_string(id));
    }
    const char* motionPrefixes[] = {"Nk_", "Ss_", "Bs_", "Am_", "Sm_"};
    for (int bike = 0; bike < BIKE_NUM; ++bike) {
        const stFileList& base = BikeList[bike][0];
        EXPECT_GE(base.count, 30) << bike;
        EXPECT_LE(base.count, 34) << bike;
        ExpectPattern(base, {}, "bike " + std::to_string(bike));
        int motions = 0;
        for (const std::string& p : Paths(base)) {
            // Searching backwards from position 0 can match only at the start, so this counts the
            // paths that begin with the bike's motion prefix.
            motions += p.rfind(std::string("data/motion/") + motionPrefixes[bike], 0) == 0 ? 1 : 0;
        }
        // The 22 rider motions (the big scooter's motions 8 and 10 are one file) and the
        // selection motion.
        EXPECT_EQ(motions, bike == 2 ? 22 : 23) << bike;
        // Starts at 1 because list 0 is the bike's base list, checked above.
        for (int colour = 1; colour < BIKE_LIST_NUM; ++colour) {
            EXPECT_GE(BikeList[bike][colour].count, 15) << bike << "/" << colour;
            EXPECT_LE(BikeList[bike][colour].count, 25) << bike << "/" << colour;
            ExpectPattern(BikeList[bike][colour], {}, "bike colour");
        }
    }
}

// A file cache over a working folder that holds the listed files a test names, whose
// loader is never stepped, so the entries stay in the order they were made.
class SeqCacheEntryTest : public testing::Test {
protected:
    // Writes a one-byte file for each listed path, then makes the size manager and last the cache,
    // so the files are there before either manager exists.
    void start(std::initializer_list<stFileList> lists)
    {
        for (const std::string& p : Joined(lists)) {
            WriteDataFile(m_work.path(), p, "x");
        }
        m_sizes = std::make_unique<clFileSizeManager>();
        m_cache = std::make_unique<clFileCacheManager>(m_clock);
    }
    void TearDown() override
    {
        // The clock has held the loader back until now. It is opened before the cache is
        // destroyed, so the loader is not left waiting on it.
        m_clock.open();
        m_cache.reset();
    }
    // The entered names in the order they were entered.
    std::vector<std::string> entered() const
    {
        // Takes the names from the printed dump, so it depends on that format: one heading line,
        // which is dropped, then lines with the name in front of the first " : ".
        testing::internal::CaptureStdout();
        m_cache->dumpList();
        std::istringstream dump(testing::internal::GetCapturedStdout());
        std::vector<std::string> names;
        std::string line;
        std::getline(dump, line);
        while (std::getline(dump, line)) {
            names.push_back(line.substr(0, line.find(" : ")));
        }
        return names;
    }

    TempWorkDir m_work;
    // Declared before the cache, which is built on it, so that it is destroyed after the cache.
    FakeStepClock m_clock;
    std::unique_ptr<clFileSizeManager> m_sizes;
    std::unique_ptr<clFileCacheManager> m_cache;
};

TEST_F(SeqCacheEntryTest, EntryBaseEntersCommonCourseTrafficObstacleAndCutInListsInThatOrder)
{
    // The files of courses 2 and 4 are both present, so entering the wrong course would show in
    // the names.
    start({CommonList, CourseList[2], CourseList[4], OthercarList, ObstacleList, CutinList[2], CutinList[4]});
    EntryBase(2, true, true, true, 4);
    EXPECT_EQ(entered(), Joined({CommonList, CourseList[2], OthercarList, ObstacleList, CutinList[2]}));
    // Frees the key passed as the last argument. An empty cache afterwards shows that no entry
    // went under another key, and leaves it ready for the next case.
    m_cache->freeKey(4);
    EXPECT_EQ(m_cache->getEntryCount(), 0) << "all under the key given";

    struct Case {
        bool othercar, obstacle, cutin;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{false, true, false, Joined({CommonList, CourseList[4], ObstacleList})},
                          Case{true, false, true, Joined({CommonList, CourseList[4], OthercarList, CutinList[4]})},
                          Case{false, false, false, Joined({CommonList, CourseList[4]})}}) {
        EntryBase(4, c.othercar, c.obstacle, c.cutin, 4);
        EXPECT_EQ(entered(), c.expected) << c.othercar << c.obstacle << c.cutin;
        m_cache->freeKey(4);
    }
    // A course outside the table drops its own list and its cut-ins, although cut-ins were asked
    // for. The lists that do not depend on the course are still entered.
    EntryBase(5, true, true, true, 4);
    EXPECT_EQ(entered(), Joined({CommonList, OthercarList, ObstacleList})) << "no course 5";
}

TEST_F(SeqCacheEntryTest, EntryBikeEntersTheBikesListAndItsColoursList)
{
    start({BikeList[3][0], BikeList[3][1], BikeList[3][2], BikeList[3][3]});
    struct Case {
        int colour;
        int list;  // 0: none
    };
    // Colours 0 and 1 share list 1. Colours 4 and -1 have none: the base list is still entered and
    // a message names the bike and the colour.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 0}, Case{-1, 0}}) {
        testing::internal::CaptureStdout();
        EntryBike(3, c.colour, 4);
        const std::string out = testing::internal::GetCapturedStdout();
        if (c.list == 0) {
            EXPECT_EQ(out, "bike:3, color:" + std::to_string(c.colour) + "\n");
            EXPECT_EQ(entered(), Paths(BikeList[3][0])) << c.colour;
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(entered(), Joined({BikeList[3][0], BikeList[3][c.list]})) << c.colour;
        }
        m_cache->freeKey(4);
    }
    // A bad bike number enters nothing at all, unlike a bad colour, which still gets the base
    // list.
    EntryBike(5, 1, 4);
    EntryBike(-1, 1, 4);
    EXPECT_EQ(m_cache->getEntryCount(), 0) << "no such bikes";
}

TEST_F(SeqCacheEntryTest, EntryCacheUsesItsIdAsTheKeyAndEntryConsoleTheCallers)
{
    start({nsSeqList::SeqList[0], nsSeqList::SeqList[1], nsSeqList::SeqList[2], nsSeqList::SeqList[3], ConsoleList[0],
           ConsoleList[1], ConsoleList[2], ConsoleList[3]});
    for (int id = 0; id < CACHE_ID_NUM; ++id) {
        EntryCache(id);
        EXPECT_EQ(entered(), Paths(nsSeqList::SeqList[id])) << id;
        m_cache->freeKey(id);
        EXPECT_EQ(m_cache->getEntryCount(), 0) << id;
    }
    for (int type = 0; type < CONSOLE_TYPE_NUM; ++type) {
        // Key 7 is none of the type numbers, so freeing it empties the cache only if the caller's
        // key was used and not the type.
        EntryConsole(type, 7);
        EXPECT_EQ(entered(), Paths(ConsoleList[type])) << type;
        m_cache->freeKey(7);
    }
    // The cache is empty at this point, so a count of zero afterwards shows that these numbers
    // outside the tables entered nothing.
    EntryCache(4);
    EntryCache(-1);
    EntryConsole(4, 7);
    EXPECT_EQ(m_cache->getEntryCount(), 0);
}

TEST(SeqCacheWithoutCache, NothingIsEnteredAndNothingBreaks)
{
    // The cache of an earlier test has to be gone, or the calls below would not take the path
    // without one. They have no result to compare, so returning at all is the check.
    ASSERT_EQ(clFileCacheManager::getInstance(), nullptr);
    EntryCache(0);
    EntryBase(0, true, true, true, 4);
    EntryBike(0, 1, 4);
    EntryConsole(0, 4);
}

}  // namespace
