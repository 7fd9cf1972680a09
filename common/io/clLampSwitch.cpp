/*
 * Loads a brightness pattern for each pair of state and lamp, then runs every lamp as its own
 * small state machine. Game events set the phase or move lamps to a state through enter_, and
 * update lets the current phase adjust those states before play_ outputs one frame per lamp. The
 * lamps share the phase and the brake, charge and boost values, but each has its own position in
 * its pattern. A state without a pattern for a lamp leaves that lamp playing what it had.
 */
#include "common/io/clLampSwitch.h"

#include <algorithm>

#include "common/util/clCSVObject.h"

namespace {

constexpr int FIRST_FRAME_CELL = 2;
constexpr int VIEW = clJVLamp::VIEW;

uint8_t CellValue(const std::string& cell)
{
    int value = 0;
    strToInt<clDigit10>(&value, cell.c_str(), static_cast<int>(cell.size()));
    // The cast keeps the low eight bits, so a parsed 256 would become 0; play_ limits brightness
    // to 15 later.
    return static_cast<uint8_t>(value);
}

}  // namespace

const char* const clLampSwitch::StateString[STATE_MAX][2] = {
    {"ATTRACT_LOOP", "<ATTRACT_LOOP_END>"}, {"MENU_LOOP", "<MENU_LOOP_END>"},
    {"MENU_SELECT", "<MENU_SELECT_END>"},   {"RACE_LOOP", "<RACE_LOOP_END>"},
    {"RACE_BRAKE", "<RACE_BRAKE_END>"},     {"RACE_CHARGE", "<RACE_CHARGE_END>"},
    {"RACE_BOOST", "<RACE_BOOST_END>"},     {"VIEW_LAMP", "<VIEW_LAMP_END>"},
    {"TESTMODE", "<TESTMODE_END>"},
};

clLampSwitch::clLampSwitch()
{
    clCSVObject sheet(SHEET_PATH);
    loadSheet_(sheet);
    // The test-mode state always means off, whatever the sheet holds.
    for (tPattern& pattern : m_patterns[TESTMODE]) {
        // Lamps start in TESTMODE and play_ indexes the pattern without a check, so this state
        // needs at least one frame.
        pattern.assign(1, 0);
    }
}

clLampSwitch::~clLampSwitch()
{
}

// With cells 2 to 4 holding 15, 0 and 8 and cell 5 empty, end is 4 and the frames are 15 and 0. If
// cell 2 or 3 is the first empty one, the pattern is empty and enter_ ignores it.
clLampSwitch::tPattern clLampSwitch::readRow(const std::vector<std::string>& cells)
{
    int end = static_cast<int>(cells.size());
    for (int i = FIRST_FRAME_CELL; i < static_cast<int>(cells.size()); ++i) {
        if (cells[i].empty()) {
            // The cell just before the first empty one is not a frame.
            end = i - 1;
            break;
        }
    }
    tPattern pattern;
    for (int i = FIRST_FRAME_CELL; i < end; ++i) {
        pattern.push_back(CellValue(cells[i]));
    }
    return pattern;
}

void clLampSwitch::loadSheet_(const clCSVObject& sheet)
{
    for (int state = 0; state < STATE_MAX; ++state) {
        const int start = sheet.getColumnNo(StateString[state][0], 0, 0, 0, 0);
        if (start < 0) {
            continue;
        }
        const int end = sheet.getColumnNo(StateString[state][1], 0, static_cast<unsigned>(start), 0, 0);
        if (end < 0) {
            continue;
        }
        for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
            const int row = sheet.getColumnNo(clJVLamp::LampName[lamp], 0, static_cast<unsigned>(start), 0, 0);
            // A row outside the two tags belongs to another block; the lamp then keeps an empty
            // pattern for this state.
            if (row > start && row < end) {
                m_patterns[state][lamp] = readRow(sheet.getRow(static_cast<unsigned>(row)));
            }
        }
    }
}

void clLampSwitch::enter_(int lamp, int state)
{
    stLamp& entry = m_lamps[lamp];
    // Asking for the current state changes nothing, so the phase updates can ask every frame
    // without restarting the pattern. Refusing empty patterns keeps play_'s index valid.
    if (m_patterns[state][lamp].empty() || entry.state == state) {
        return;
    }
    entry.state = state;
    entry.frame = 0;
    entry.playedThrough = false;
}

void clLampSwitch::enterAll_(int state)
{
    for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
        enter_(lamp, state);
    }
}

void clLampSwitch::startAttract()
{
    m_phase = PHASE_ATTRACT;
    enterAll_(ATTRACT_LOOP);
}

void clLampSwitch::endGame() { startAttract(); }

void clLampSwitch::startGame()
{
    m_phase = PHASE_GAME;
    enterAll_(MENU_LOOP);
}

void clLampSwitch::select(bool darkAfter)
{
    // Kept until the selection pattern has played through, when updateGame_ picks the view lamp's
    // next state from it.
    m_select_dark = darkAfter;
    enterAll_(MENU_SELECT);
}

void clLampSwitch::startViewLamp() { enter_(VIEW, VIEW_LAMP); }
void clLampSwitch::endViewLamp() { enter_(VIEW, TESTMODE); }

void clLampSwitch::startRace(bool viewLamp)
{
    m_phase = PHASE_RACE;
    enterAll_(RACE_LOOP);
    if (viewLamp) {
        enter_(VIEW, VIEW_LAMP);
    }
}

void clLampSwitch::endRace(bool viewDark)
{
    m_phase = PHASE_GAME;
    enterAll_(MENU_LOOP);
    if (viewDark) {
        enter_(VIEW, TESTMODE);
    }
}

void clLampSwitch::setTestmode(bool lampsOff)
{
    // In this phase update returns before play_, so no pattern overwrites what is written to the
    // lamps below.
    m_phase = PHASE_STOP;
    enterAll_(TESTMODE);
    if (!lampsOff) {
        return;
    }
    for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
        m_lamp.setSwitch(lamp, false);
        m_lamp.setBright(lamp, 15);
    }
    m_lamp.update();
}

void clLampSwitch::updateGame_()
{
    stLamp& view = m_lamps[VIEW];
    // play_ sets playedThrough after outputting the last frame, so the selection pattern is seen
    // whole before the change made here on the next update.
    if (view.state == MENU_SELECT && view.playedThrough) {
        enter_(VIEW, m_select_dark ? TESTMODE : VIEW_LAMP);
    }
    for (int lamp = VIEW + 1; lamp < clJVLamp::ID_MAX; ++lamp) {
        const stLamp& entry = m_lamps[lamp];
        // Lamps other than VIEW go back to the menu loop by themselves, whichever state they were
        // left in.
        if (entry.state != MENU_SELECT || entry.playedThrough) {
            enter_(lamp, MENU_LOOP);
        }
    }
}

void clLampSwitch::updateRace_()
{
    // Boost outranks charge. setBoost stores the level plus one, so level 0 still counts as
    // boosting and 0 means none.
    if (m_boost != 0) {
        enterAll_(RACE_BOOST);
    } else if (m_charge != 0) {
        enterAll_(RACE_CHARGE);
    } else {
        for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
            // Other states are left alone, so a view lamp playing VIEW_LAMP keeps it through the
            // race.
            if (m_lamps[lamp].state == RACE_CHARGE || m_lamps[lamp].state == RACE_BOOST) {
                enter_(lamp, RACE_LOOP);
            }
        }
    }
    for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
        if (m_brake) {
            enter_(lamp, RACE_BRAKE);
        } else if (m_lamps[lamp].state == RACE_BRAKE && m_lamps[lamp].frame == 0) {
            // A released brake lets the brake pattern finish its cycle.
            enter_(lamp, RACE_LOOP);
        }
    }
}

void clLampSwitch::play_()
{
    for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
        stLamp& entry = m_lamps[lamp];
        const tPattern& pattern = m_patterns[entry.state][lamp];
        const uint8_t value = pattern[entry.frame];
        // A sheet value of 20 plays as brightness 15, switched on; 0 switches the lamp off.
        m_lamp.setBright(lamp, std::min<uint8_t>(value, 15));
        m_lamp.setSwitch(lamp, value != 0);
        entry.frame += 1;
        if (entry.frame >= static_cast<int>(pattern.size())) {
            // Stays set while the pattern loops, until enter_ starts another state.
            entry.playedThrough = true;
            entry.frame = 0;
        }
    }
    m_lamp.update();
}

void clLampSwitch::update()
{
    switch (m_phase) {
    case PHASE_ATTRACT: enterAll_(ATTRACT_LOOP); break;
    case PHASE_GAME: updateGame_(); break;
    case PHASE_RACE: updateRace_(); break;
    default: return;
    }
    play_();
}
