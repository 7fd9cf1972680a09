#include "tests/support/race_console/RaceConsoleFixture.h"

#include <utility>

#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"

clRaceConsoleFixtureHud::clRaceConsoleFixtureHud(stSchedule schedule)
    : m_schedule(std::move(schedule)),
      m_console(clRaceConsole::TYPE_SINGLE, static_cast<emBikeID>(clWorkSpace::getInstance()->getBikeType().getIndex()))
{
}

void clRaceConsoleFixtureHud::update(const clRaceFixtureSequence& race)
{
    if (race.getFrame() == m_schedule.countDownFrame) {
        m_console.startCountDown();
    }
    if (race.getFrame() == m_schedule.startFrame) {
        m_console.setStart();
    }
    stConsoleUpdateParam param;
    param.setupPlayer(race.getPlayer());
    m_console.update(param);
}

void clRaceConsoleFixtureHud::draw(const clRaceFixtureSequence& race)
{
    m_console.draw();
    if (m_schedule.afterDraw) {
        m_schedule.afterDraw(m_console, race);
    }
}

std::function<std::unique_ptr<clRaceFixtureHud>(const clRaceFixtureSequence&)>
clRaceConsoleFixtureHud::maker(stSchedule schedule)
{
    return [schedule](const clRaceFixtureSequence&) { return std::make_unique<clRaceConsoleFixtureHud>(schedule); };
}
