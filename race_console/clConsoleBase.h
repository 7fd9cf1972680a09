#pragma once

#include "race_console/stConsoleUpdateParam.h"

class clSpriteManager;

// The base of every HUD element: the frame's parameter, the flags the console switches
// and where the element enters its sprites. An element draws only while `m_visible`.
class clConsoleBase {
public:
    clConsoleBase(emBikeID bikeID, clSpriteManager* spriteManager)
        : m_sprite_manager(spriteManager), m_bike_id(bikeID)
    {
    }
    virtual ~clConsoleBase() = default;
    clConsoleBase(const clConsoleBase&) = delete;
    clConsoleBase& operator=(const clConsoleBase&) = delete;

    virtual void update() = 0;
    virtual void draw() = 0;

    stConsoleUpdateParam m_param;
    bool m_visible = false;
    bool m_started = false;
    bool m_goal = false;
    bool m_timeup = false;
    bool m_first_view = false;

protected:
    clSpriteManager* m_sprite_manager;
    emBikeID m_bike_id;
};

// Holds a slot whose element the race does not show yet.
class clConsoleEmpty : public clConsoleBase {
public:
    using clConsoleBase::clConsoleBase;
    void update() override {}
    void draw() override {}
};
