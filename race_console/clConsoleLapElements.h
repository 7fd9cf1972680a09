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
    // The first rows of the two sets of digits 0..9; each digit shows in both.
    static constexpr int DIGIT_ZERO_UV[2] = {9, 19};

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
    static constexpr int LAP_ZERO_UV = 81;  // laps 0..9; lap 10 shows nothing
    static constexpr int MAX_ONE_UV = 91;   // counts 1..10
    static constexpr int SLASH_UV = 79;     // between the lap and the count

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
    static constexpr int TIME_ZERO_UV = 163;  // the lap time's digits 0..9
    static constexpr int LAP_TWO_UV = 177;    // laps 2..9; laps 0 and 1 show nothing
    static constexpr int MINUTES_MARK_UV = 173;
    static constexpr int SECONDS_MARK_UV = 174;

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
