#pragma once

#include <memory>

#include "common/gl/ScreenSize.h"
#include "race_console/clConsoleBase.h"

class clSpriteAnime;
struct _st_car_status_;

// Prompts the burning turn in the middle of the screen: while the rider leans past the
// start angle, two markers of the charge level stand either side of the centre, wider
// apart the deeper the lean; while the boost's fire wait runs they close in with a
// shrinking jitter and a trail of fading copies; when the boost fires, the level's pair
// of animations plays.
class clConsoleBurningTurnStart : public clConsoleBase {
public:
    static constexpr int StartAnimeID[3][2] = {{6, 7}, {8, 9}, {10, 11}};
    static constexpr int BoostImageID[3] = {378, 382, 386};
    static constexpr float PosCenter = SCREEN_W / 2.0f;
    static constexpr float PosMinLeft = PosCenter - 20.0f;
    static constexpr float PosMinRight = PosCenter + 20.0f;
    static constexpr float PosMaxLeft = PosCenter - 400.0f;
    static constexpr float PosMaxRight = PosCenter + 400.0f;
    static constexpr float MarkerY = 420.0f;
    static constexpr int TRAIL_MAX = 6;

    // `record`, when given, stands for the car-status record of the course and the bike.
    clConsoleBurningTurnStart(emBikeID bikeID, clSpriteManager* spriteManager, const _st_car_status_* record = nullptr);
    ~clConsoleBurningTurnStart() override;
    void update() override;
    void draw() override;

    // Where a marker stands: the left (`right` false) or right one at `leanRate` and
    // `fireRate`, `jitter` being the frame's random shake in [-4, 4).
    static float markerX(bool right, float leanRate, float fireRate, float jitter);

    int getState() const;
    int getLevel() const;
    int getFireLevel() const;
    float getLeanRate() const;
    float getFireRate() const;
    float getAlpha() const;
    int getTrailCount() const;
    void setRates(float leanRate, float fireRate);
    // Animation `which` (0 first, 1 second) of boost level 1..3.
    const clSpriteAnime& getLevelAnime(int level, int which) const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
