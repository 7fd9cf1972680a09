#pragma once

#include <memory>

#include "race_console/clRaceConsoleInterface.h"

// The race HUD that a race-like sequence owns: builds the variant of its mode over the
// graphic frame's normal sprite list and forwards every call to it.
class clRaceConsole {
public:
    enum emTypeID { TYPE_SINGLE = 0, TYPE_TIME_ATTACK = 1, TYPE_BATTLE = 2, TYPE_TUTORIAL = 3 };

    // Any type but 1 to 3 builds the single-race console.
    clRaceConsole(emTypeID type, emBikeID bikeID);
    ~clRaceConsole();
    clRaceConsole(const clRaceConsole&) = delete;
    clRaceConsole& operator=(const clRaceConsole&) = delete;

    void update(const stConsoleUpdateParam& param) { m_console->update(param); }
    void draw() { m_console->draw(); }
    void changeView(bool firstView);
    bool isFirstView() const { return m_first_view; }
    void setStart() { m_console->setStart(); }
    void setGoal() { m_console->setGoal(); }
    void setTimeup() { m_console->setTimeup(); }
    void startCountDown() { m_console->startCountDown(); }
    void setGuestIncursion() { m_console->setGuestIncursion(); }
    bool isFinish() { return m_console->isGoalFinish(); }

    clRaceConsoleInterface& getConsole() const { return *m_console; }
    emTypeID getType() const { return m_type; }

private:
    std::unique_ptr<clRaceConsoleInterface> m_console;
    clSpriteManager* m_sprite_manager;
    bool m_first_view = false;
    emTypeID m_type;
};
