#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// The total race time and, below it, up to three lap rows: the finished laps with the
// current lap's running time last (from lap 4 on the last two finished laps). Reads the
// race work space, which must exist while it is built and updated.
class clConsoleTime : public clConsoleBase {
public:
    static constexpr int ROWS = 3;
    static constexpr int DIGIT_ZERO_UV = 187;     // the times' digits 0..9
    static constexpr int MINUTES_MARK_UV = 197;   // after the minutes
    static constexpr int SECONDS_MARK_UV = 198;   // after the seconds
    static constexpr int LAP_LABEL_ONE_UV = 204;  // a lap row's number, laps 1..10

    clConsoleTime(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleTime() override;
    void update() override;
    void draw() override;

    const clSpriteAnime& getTotalAnime() const;
    const clSpriteAnime& getRowAnime(int row) const;

private:
    void openLaps_(int lap, int maxLap);
    void closeRows_();
    void showRows_(int lap, float total);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
