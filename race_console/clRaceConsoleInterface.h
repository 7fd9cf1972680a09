#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "race_console/clConsoleBase.h"

// The slots hidden at the goal and at the time-up: both rival markers, the speed
// meter, the gauge, the start prompt and the caution signs.
inline constexpr int GoalEraseList[] = {0, 1, 4, 10, 11, 12};

// A console variant: owns its elements in a fixed slot table, hands each the frame's
// parameter and runs them in slot order. The variants decide which element stands in
// which slot and what the race events switch.
class clRaceConsoleInterface {
public:
    explicit clRaceConsoleInterface(clSpriteManager* spriteManager) : m_sprite_manager(spriteManager) {}
    virtual ~clRaceConsoleInterface() = default;
    clRaceConsoleInterface(const clRaceConsoleInterface&) = delete;
    clRaceConsoleInterface& operator=(const clRaceConsoleInterface&) = delete;

    virtual void update(const stConsoleUpdateParam& param);
    virtual void draw();
    virtual void changeView(bool firstView);
    virtual void setStart() = 0;
    virtual void setGoal() = 0;
    virtual void setTimeup() = 0;
    virtual void startCountDown() = 0;
    virtual void setGuestIncursion() {}
    virtual bool isGoalFinish() = 0;

    int getSlotCount() const { return static_cast<int>(m_consoles.size()); }
    clConsoleBase* getSlot(int slot) const { return m_consoles[slot].get(); }

protected:
    // Builds the element of each slot, in the order given.
    template <class tBuild>
    void build_(int slotCount, std::initializer_list<int> order, tBuild build)
    {
        m_consoles.resize(slotCount);
        for (int slot : order) {
            m_consoles[slot] = build(slot);
        }
    }
    // Sets `visible` and `started` on every element but `except` (-1: none).
    void startAll_(int except);
    void setGoalAll_(bool timeup);
    void hideGoalErase_();
    void setVisible_(int slot, bool on) { m_consoles[slot]->m_visible = on; }

    clSpriteManager* m_sprite_manager;
    bool m_first_view = false;
    stConsoleUpdateParam m_param;
    std::vector<std::unique_ptr<clConsoleBase>> m_consoles;
};
