/*
 * Treats the slot table as one unit, copying the frame's parameter, the view and the race flags
 * into its elements. Slots are dereferenced unchecked, so build_ must have filled the whole table
 * first.
 */
#include "race_console/clRaceConsoleInterface.h"

void clRaceConsoleInterface::update(const stConsoleUpdateParam& param)
{
    m_param = param;
    for (auto& console : m_consoles) {
        console->m_param = m_param;
        console->update();
    }
}

void clRaceConsoleInterface::draw()
{
    for (auto& console : m_consoles) {
        console->draw();
    }
}

void clRaceConsoleInterface::changeView(bool firstView)
{
    m_first_view = firstView;
    for (auto& console : m_consoles) {
        console->m_first_view = firstView;
    }
}

void clRaceConsoleInterface::startAll_(int except)
{
    for (int slot = 0; slot < getSlotCount(); ++slot) {
        if (slot != except) {
            m_consoles[slot]->m_visible = true;
            m_consoles[slot]->m_started = true;
        }
    }
}

void clRaceConsoleInterface::setGoalAll_(bool timeup)
{
    for (auto& console : m_consoles) {
        // Or-ed, so a goal that follows a time-up does not clear the time-up flag.
        console->m_timeup = console->m_timeup || timeup;
        console->m_goal = true;
    }
}

void clRaceConsoleInterface::hideGoalErase_()
{
    // The list reaches slot 12, so this needs a race-sized table; the tutorial's three slots are
    // too few.
    for (int slot : GoalEraseList) {
        setVisible_(slot, false);
    }
}
