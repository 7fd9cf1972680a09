#pragma once

#include <memory>

#include "race/clWorkSpace.h"
#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// These elements read the race clock and the laps from the race work space, which must
// exist while they are built and updated.

// The time left: three digits in two sets of rows, the second from 100 seconds on.
class clConsoleRestTime : public clConsoleBase {
public:
    // The game mode is taken for the other consoles' sake; the rest time does not use it.
    clConsoleRestTime(emBikeID bikeID, clSpriteManager* spriteManager, emGameModeID mode);
    ~clConsoleRestTime() override;
    void update() override;
    void draw() override;
    const clSpriteAnime& getAnime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// The current lap over the race's lap count, rolling over at each new lap.
class clConsoleLap : public clConsoleBase {
public:
    clConsoleLap(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleLap() override;
    void update() override;
    void draw() override;
    const clSpriteAnime& getAnime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// The announcement of each new lap with the time of the lap just finished, or of the
// final lap: 40 frames in, 30 held, 15 out; the goal or the time-up cuts it short.
class clConsoleChangeLap : public clConsoleBase {
public:
    clConsoleChangeLap(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleChangeLap() override;
    void update() override;
    void draw() override;
    const clSpriteAnime& getAnime() const;
    int getState() const;

private:
    void goOut_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
