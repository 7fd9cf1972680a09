#include "race/clWorkSpaceService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

std::ostream& operator<<(std::ostream& out, const stAnswers& a)
{
    return out << a.creditCost << ' ' << a.dispCredit << ' ' << a.attract << ' ' << a.course << ' ' << a.gameMode << ' '
               << a.bikeType << ' ' << a.rank << ' ' << a.timeUp;
}

stAnswers Ask(const clRaceService& race)
{
    return {race.getCreditCost(), race.isDispCredit(), race.isAttract(), race.getCourse(),
            race.getGameMode(),   race.getBikeType(),  race.getRank(),   race.isTimeUp()};
}

// Notes the registrations while it lives.
class LifecycleRecord {
public:
    LifecycleRecord() { nsLifecycle::setRecorder(&m_notes); }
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
        race.shutDown();
    }
    EXPECT_EQ(record.notes(), (std::vector<std::string>{"+clRaceService", "+clLap", "-clRaceService"}));
}

TEST(WorkSpaceServiceTest, AServiceGoingAwayTakesItsWorkSpaceWithIt)
{
    {
        clWorkSpaceService race;
        race.startUp();
    }
    EXPECT_EQ(clWorkSpace::getInstance(), nullptr);
}

TEST(WorkSpaceServiceTest, WithoutAWorkSpaceItAnswersAsANewOneWould)
{
    clWorkSpaceService race;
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
    work.setActivePlayer(1);
    work.setRank(1, 5);
    work.setTimeUp(true);
    EXPECT_EQ(Ask(race), (stAnswers{3, true, true, 2, 2, 4, 5, true}));
}
