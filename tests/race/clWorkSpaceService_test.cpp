/*
 * Exercises clWorkSpaceService, the race service that lower code reaches through the clRaceService
 * interface. The service registers itself while it lives, creates the work space in startUp() and
 * deletes it in shutDown() or on its own destruction. Its getters answer from that work space, or
 * with a new one's defaults while there is none. The tests watch global instances and a list of
 * lifecycle notes, so the order in which recorder, folder and service are declared decides what is
 * seen.
 */
#include "race/clWorkSpaceService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/clEffCourseType.h"
#include "race/clGhostManager.h"
#include "race/coll/clGroundColl.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/GhostFileWriter.h"
#include "tests/support/race/GroundGridWriter.h"
#include "tests/support/race/PlayDemoWriter.h"

namespace {

// What the bottom library reads through the seam, in one row.
struct stAnswers {
    int creditCost;
    bool dispCredit;
    bool attract;
    int course;
    int gameMode;
    int bikeType;
    int rank;
    bool timeUp;
    bool operator==(const stAnswers&) const = default;
};

// Lets gtest print a failed comparison as one readable row. It has to share a namespace with
// stAnswers, because gtest finds it by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const stAnswers& a)
{
    return out << a.creditCost << ' ' << a.dispCredit << ' ' << a.attract << ' ' << a.course << ' ' << a.gameMode << ' '
               << a.bikeType << ' ' << a.rank << ' ' << a.timeUp;
}

// Reads through the base class, as a caller that knows only the interface would. The values fill
// the struct by position, and five of them are plain ints, so a swapped pair would still compile.
stAnswers Ask(const clRaceService& race)
{
    return {race.getCreditCost(), race.isDispCredit(), race.isAttract(), race.getCourse(),
            race.getGameMode(),   race.getBikeType(),  race.getRank(),   race.isTimeUp()};
}

// Notes the registrations while it lives.
class LifecycleRecord {
public:
    LifecycleRecord() { nsLifecycle::setRecorder(&m_notes); }
    // The recorder points into this object, so it is cleared before the list is destroyed.
    ~LifecycleRecord() { nsLifecycle::setRecorder(nullptr); }
    const std::vector<std::string>& notes() const { return m_notes; }

private:
    std::vector<std::string> m_notes;
};

}  // namespace

TEST(WorkSpaceServiceTest, ItIsTheRaceServiceWhileItLives)
{
    {
        clWorkSpaceService race;
        EXPECT_EQ(clRaceService::getInstance(), &race);
    }
    EXPECT_EQ(clRaceService::getInstance(), nullptr);
}

TEST(WorkSpaceServiceTest, StartUpCreatesTheWorkSpaceAndShutDownDeletesIt)
{
    // Declared before the service, the record catches the service's own registration and outlives
    // it. The expected list has no "-clRaceService", since the service is still alive when it is
    // compared.
    LifecycleRecord record;
    clWorkSpaceService race;
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    race.startUp();
    ASSERT_NE(clWorkSpace::getInstance(), nullptr);
    race.shutDown();
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
    EXPECT_EQ(record.notes(), (std::vector<std::string>{"+clRaceService", "+clWorkSpace", "-clWorkSpace"}));
}

TEST(WorkSpaceServiceTest, TheLapTableIsPreparedAndKeptForTheRun)
{
    LifecycleRecord record;
    {
        clWorkSpaceService race;
        race.initializeLapTable();
        // Shutting down adds no note for the lap table, which is what shows that it is kept. No
        // work space was started either, so none is noted as deleted. The inner block then ends
        // the service and brings the last note.
        race.shutDown();
    }
    EXPECT_EQ(record.notes(), (std::vector<std::string>{"+clRaceService", "+clLap", "-clRaceService"}));
}

TEST(WorkSpaceServiceTest, AServiceGoingAwayTakesItsWorkSpaceWithIt)
{
    {
        clWorkSpaceService race;
        // shutDown() is left out on purpose here: the destructor alone has to remove the work
        // space.
        race.startUp();
    }
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
}

// A program run started again in the same process, in another folder, rides on that
// folder's ground, not on what the run before it read (nor on its missing file).
TEST(WorkSpaceServiceTest, EachRunReadsTheCourseGridsOfItsOwnFolder)
{
    struct Case {
        bool written;
        float height;
    };
    // The folder without a grid comes between two that have one, so ground left over from the
    // first pass would show up as a hit at height 2 in the second.
    for (const Case& c : {Case{true, 2.0f}, Case{false, 0.0f}, Case{true, 5.0f}}) {
        const TempWorkDir work;
        if (c.written) {
            WriteGroundGrid(work.path(), 0, FlatGrid(0.0f, 0.0f, 100.0f, 100.0f, c.height));
        }
        {
            clWorkSpaceService race;
            const clEffCourseType course(0);
            clGroundColl::setGround(course.getGrd(), nullptr);
            const stVector3 point{50.0f, 20.0f, 50.0f};
            // Starting at -1 tells an output left untouched from ground found at height 0; a miss
            // must leave it as it was.
            float height = -1.0f;
            EXPECT_EQ(clGroundColl::chkPoint(&point, &height, nullptr, nullptr), c.written) << c.height;
            EXPECT_EQ(height, c.written ? c.height : -1.0f) << c.height;
        }
        // The ground of the run is gone with it.
        const stVector3 point{50.0f, 20.0f, 50.0f};
        float height = -1.0f;
        EXPECT_FALSE(clGroundColl::chkPoint(&point, &height, nullptr, nullptr)) << c.height;
    }
}

TEST(WorkSpaceServiceTest, WithoutAWorkSpaceItAnswersAsANewOneWould)
{
    clWorkSpaceService race;
    // Asked before startUp(), so these are the service's own fallbacks. They must change together
    // with the defaults of the clWorkSpace constructor.
    const stAnswers none = Ask(race);
    race.startUp();
    EXPECT_EQ(none, Ask(race));
}

TEST(WorkSpaceServiceTest, ItAnswersFromTheWorkSpace)
{
    clWorkSpaceService race;
    race.startUp();
    clWorkSpace& work = *clWorkSpace::getInstance();
    work.setCreditCost(3);
    work.setDispCredit(true);
    work.setAttract(true);
    work.setCourse(2);
    work.setGameMode(GAME_MODE_TIME_ATTACK);
    work.setBikeType(4);
    // The service answers with the rank of the active player, so runner 1 is made active before
    // the rank of runner 1 is looked for.
    work.setActivePlayer(1);
    work.setRank(1, 5);
    work.setTimeUp(true);
    // In order: cost 3, credit display, attract, course 2, time attack as 2, bike type 4, rank 5,
    // time up.
    EXPECT_EQ(Ask(race), (stAnswers{3, true, true, 2, 2, 4, 5, true}));
}

TEST(WorkSpaceServiceTest, StartUpCopiesTheDefaultGhostsAndNotesIt)
{
    TempWorkDir folder;
    const std::string root = folder.path().string();
    // The save area and the source ghosts must be in place before loadDefaultGhosts() copies from
    // one to the other.
    MakeSaveArea(root);
    WriteDefaultGhosts(root);
    FakeShell shell;
    LifecycleRecord record;
    clWorkSpaceService race;
    race.loadDefaultGhosts();
    EXPECT_EQ(record.notes(), (std::vector<std::string>{"+clRaceService", "+default ghosts"}));
    for (const char* name : TitleGhostNames) {
        EXPECT_EQ(ReadSavePayload(root, 1, std::string("ghost/") + name),
                  ReadDataFile(root, std::string("data/def_ghost/") + name))
            << name;
    }
    // The tutorial ghost is read back under number 0, the title ghosts above under number 1.
    EXPECT_EQ(ReadSavePayload(root, 0, "ghost/gh_tutorial.bin"), ReadDataFile(root, "data/def_ghost/gh_tutorial.bin"));
}

TEST(WorkSpaceServiceTest, TheDemoPlayRecordsLiveFromTheirCreationToTheirDeletion)
{
    TempWorkDir folder;
    // The demo files are written before createPlayDemo(), so that the manager finds them in the
    // working folder.
    WritePlayDemos(folder.path().string());
    LifecycleRecord record;
    clWorkSpaceService race;
    race.createPlayDemo();
    ASSERT_NE(clPlayDemoManager::getInstance(), nullptr);
    clPlayDemoManager::getInstance()->setDataNumber(2);
    EXPECT_EQ(clPlayDemoManager::getInstance()->getGhostName(), "gh_playdemo_hm.bin");
    race.destroyPlayDemo();
    EXPECT_EQ(clPlayDemoManager::getInstance(), nullptr);
    EXPECT_EQ(record.notes(), (std::vector<std::string>{"+clRaceService", "+clPlayDemoManager", "-clPlayDemoManager"}));
}
