#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/io/clJVLamp.h"
#include "common/system/teSingleton.h"

class clCSVObject;

// Plays the cabinet lamps' patterns, one value per frame, read from the sheet
// "data/excel/hard/led_lamp.csv", choosing each lamp's pattern from the game's phase
// (attract, menus, race, stopped) and its events (a selection, the view lamp, brake,
// boost charge, boost).
class clLampSwitch {
public:
    static constexpr const char* SHEET_PATH = "data/excel/hard/led_lamp.csv";

    enum emLampState {
        ATTRACT_LOOP = 0,
        MENU_LOOP = 1,
        MENU_SELECT = 2,
        RACE_LOOP = 3,
        RACE_BRAKE = 4,
        RACE_CHARGE = 5,
        RACE_BOOST = 6,
        VIEW_LAMP = 7,
        TESTMODE = 8,
        STATE_MAX = 9,
    };
    enum emPhase {
        PHASE_ATTRACT = 0,
        PHASE_GAME = 1,
        PHASE_RACE = 2,
        PHASE_STOP = 3,
    };
    // The start and end tags of each state's block in the sheet.
    static const char* const StateString[STATE_MAX][2];

    using tPattern = std::vector<uint8_t>;

    static clLampSwitch* getInstance() { return teSingleton<clLampSwitch>::getInstance(); }

    clLampSwitch();
    virtual ~clLampSwitch();
    clLampSwitch(const clLampSwitch&) = delete;
    clLampSwitch& operator=(const clLampSwitch&) = delete;

    void update();
    void startAttract();
    void endGame();
    void startGame();
    // The screens' lamp events; a test's stand-in notes them on their way here.
    virtual void select(bool darkAfter);
    virtual void startViewLamp();
    virtual void endViewLamp();
    void startRace(bool viewLamp);
    void endRace(bool viewDark);
    void setBrake(bool on) { m_brake = on; }
    void setChargeBoost(int charge) { m_charge = charge; }
    void setBoost(int level) { m_boost = level + 1; }
    void endBoost() { m_boost = 0; }
    void setTestmode(bool lampsOff);
    clJVLamp& getJVLamp() { return m_lamp; }

    int getPhase() const { return m_phase; }
    int getState(int lamp) const { return m_lamps[lamp].state; }
    const tPattern& getPattern(int state, int lamp) const { return m_patterns[state][lamp]; }

    // The frames of one lamp row of the sheet: from the third cell on, up to two cells
    // before the first empty one when there is one.
    static tPattern readRow(const std::vector<std::string>& cells);

private:
    struct stLamp {
        int state = TESTMODE;
        int frame = 0;
        bool playedThrough = false;
    };

    void loadSheet_(const clCSVObject& sheet);
    void enter_(int lamp, int state);
    void enterAll_(int state);
    void updateGame_();
    void updateRace_();
    void play_();

    tPattern m_patterns[STATE_MAX][clJVLamp::ID_MAX];
    clJVLamp m_lamp;
    stLamp m_lamps[clJVLamp::ID_MAX];
    int m_phase = PHASE_STOP;
    bool m_select_dark = true;
    bool m_brake = false;
    int m_charge = 0;
    int m_boost = 0;
    teSingletonRegistration<clLampSwitch> m_registration{this};
};
