#pragma once

#include <functional>
#include <memory>

#include "race_console/clRaceConsole.h"
#include "tests/support/race/RaceFixtureSequence.h"

// The single-race console over the race fixture sequence, run as a race sequence runs
// it: each frame a fresh parameter filled from the player's bike and the rivals (slots
// 1, 2, ... in rival order), then `update`; each draw `draw` after the race's view. The
// countdown begins after `countDownFrame` frames and the race starts (`setStart`) after
// `startFrame` (negative: never).
class clRaceConsoleFixtureHud final : public clRaceFixtureHud {
public:
    struct stSchedule {
        int countDownFrame = 1;
        int startFrame = 2;
        // Called on the main thread right after the console drew, while the frame's
        // sprite list still holds what it entered.
        std::function<void(const clRaceConsole&, const clRaceFixtureSequence&)> afterDraw;
    };

    // The console of the work space's bike.
    explicit clRaceConsoleFixtureHud(stSchedule schedule);
    void update(const clRaceFixtureSequence& race) override;
    void draw(const clRaceFixtureSequence& race) override;
    const clRaceConsole& getConsole() const { return m_console; }

    // Loads the HUD's pictures (their image scene) for the program's run, on the main
    // thread before the race is built, as the game flow loads them for a race: the
    // elements built on the race's thread then find them loaded.
    static void loadImages();
    // A setup hook that builds this HUD with `schedule`.
    static std::function<std::unique_ptr<clRaceFixtureHud>(const clRaceFixtureSequence&)> maker(stSchedule schedule);

private:
    stSchedule m_schedule;
    clRaceConsole m_console;
};
