#pragma once

#include <functional>
#include <memory>

#include "race_console/clCutIn.h"
#include "race_console/clRaceConsole.h"
#include "tests/support/race/RaceFixtureSequence.h"

// The single-race console over the race fixture sequence, run as a race sequence runs
// it: each frame a fresh parameter filled from the player's bike and the rivals (slots
// 1, 2, ... in rival order), then `update`; each draw `draw` after the race's view. The
// countdown begins after `countDownFrame` frames and the race starts (`setStart`) after
// `startFrame` (negative: never). Beside the console the boss's cut-in (at the top
// anchor, the first rival the boss, no guest) steps in the rivals' hit corrections, is
// asked for the race-start line as the race starts and draws over the HUD.
class clRaceConsoleFixtureHud final : public clRaceFixtureHud {
public:
    struct stSchedule {
        int countDownFrame = 1;
        int startFrame = 2;
        // Called on the main thread right after the console drew, while the frame's
        // sprite list still holds what it entered.
        std::function<void(const clRaceConsole&, const clRaceFixtureSequence&)> afterDraw;
        // The line the cut-in is asked for as the race starts, for `startLineFrames`.
        int startLine = 22;
        int startLineFrames = 200;
    };

    // The console of the work space's bike.
    explicit clRaceConsoleFixtureHud(stSchedule schedule);
    void update(const clRaceFixtureSequence& race) override;
    void draw(const clRaceFixtureSequence& race) override;
    void reviseRivals(const clRaceFixtureSequence& race) override;
    const clRaceConsole& getConsole() const { return m_console; }
    const clCutIn& getCutIn() const { return m_cut_in; }

    // Loads the HUD's pictures (their image scene) for the program's run, on the main
    // thread before the race is built, as the game flow loads them for a race: the
    // elements built on the race's thread then find them loaded.
    static void loadImages();
    // A setup hook that builds this HUD with `schedule`.
    static std::function<std::unique_ptr<clRaceFixtureHud>(const clRaceFixtureSequence&)> maker(stSchedule schedule);

private:
    stSchedule m_schedule;
    clRaceConsole m_console;
    clCutIn m_cut_in{clCutIn::DATUM_TOP, nullptr};
};
