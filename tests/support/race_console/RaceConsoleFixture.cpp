/*
 * Drives a race console and a cut-in from the race sequence passed to each call. On the scheduled
 * frames update starts the countdown and the race, then hands the console the bikes. The cut-in is
 * stepped separately in reviseRivals, and draw puts it over the console.
 */
#include "tests/support/race_console/RaceConsoleFixture.h"

#include <utility>

#include "common/sprite/clImageResourceManager.h"
#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "tests/support/race/RivalField.h"

namespace {

// The image scene of the race HUD's pictures.
constexpr int HUD_IMAGE_SCENE = 54;

}  // namespace

clRaceConsoleFixtureHud::clRaceConsoleFixtureHud(stSchedule schedule)
    : m_schedule(std::move(schedule)),
      m_console(clRaceConsole::TYPE_SINGLE, static_cast<emBikeID>(clWorkSpace::getInstance()->getBikeType().getIndex()))
{
}

void clRaceConsoleFixtureHud::update(const clRaceFixtureSequence& race)
{
    // Both frame tests ask for equality, so a number update never sees skips its step; if the two
    // are equal, the countdown still begins before the start.
    if (race.getFrame() == m_schedule.countDownFrame) {
        m_console.startCountDown();
    }
    if (race.getFrame() == m_schedule.startFrame) {
        m_console.setStart();
        m_cut_in.setMessage(m_schedule.startLine, m_schedule.startLineFrames);
    }
    stConsoleUpdateParam param;
    param.setupPlayer(race.getPlayer());
    // The single race's rivals in slots 1, 2, ... in rival order; slot 0 stays empty.
    if (const clRivalField* rivals = race.getRivals()) {
        for (int i = 0; i < rivals->size(); ++i) {
            param.setupOtherPlayer(i + 1, &rivals->rival(i));
        }
    }
    m_console.update(param);
}

void clRaceConsoleFixtureHud::reviseRivals(const clRaceFixtureSequence& race)
{
    const clRivalField* rivals = race.getRivals();
    // Without a rival the runner passed is -1, and runner(0) is asked only of a field that has
    // one.
    m_cut_in.update(race.getPlayerRunner(), rivals != nullptr && rivals->size() > 0 ? rivals->runner(0) : -1, -1);
}

void clRaceConsoleFixtureHud::draw(const clRaceFixtureSequence& race)
{
    m_console.draw();
    m_cut_in.draw();
    // Calling an empty std::function would throw, so the hook is optional.
    if (m_schedule.afterDraw) {
        m_schedule.afterDraw(m_console, race);
    }
}

void clRaceConsoleFixtureHud::loadImages() { clImageResourceManager::getInstance()->loadScene(HUD_IMAGE_SCENE, false); }

std::function<std::unique_ptr<clRaceFixtureHud>(const clRaceFixtureSequence&)>
clRaceConsoleFixtureHud::maker(stSchedule schedule)
{
    // The lambda keeps its own copy of the schedule, so it may outlive the caller's.
    return [schedule](const clRaceFixtureSequence&) { return std::make_unique<clRaceConsoleFixtureHud>(schedule); };
}
