#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;
struct _st_car_status_;

// The burning-turn charge as a circular gauge: a masked fill that turns with the charge
// points over the band of the reached level, one to three level lamps, a base plate, a
// dash effect as a boost fires and a draining fill while it runs. A wall hit shakes the
// plate and throws pieces off the arc that the lost points had covered. The gauge draws
// itself at once through its own sprite list; its pieces fly over the whole HUD.
class clConsoleBarningTurnGage : public clConsoleBase {
public:
    static constexpr int PIECE_MAX = 70;
    static constexpr int SPRITE_LIST_SIZE = 64;
    static constexpr int FILL_IMAGE = 625;

    // `record`, when given, stands for the car-status record of the course and the bike.
    clConsoleBarningTurnGage(emBikeID bikeID, clSpriteManager* spriteManager, const _st_car_status_* record = nullptr);
    ~clConsoleBarningTurnGage() override;
    void update() override;
    void draw() override;

    int getLevelMax() const;
    int getLevelIndex() const;
    int getState() const;
    float getAlpha() const;
    int getLiveCount() const;
    // Fill record 0 or 1 (the live one is `getNeedleIndex`), 2 the wall-hit peak.
    float getNeedleAngle(int needle) const;
    int getNeedleIndex() const;
    const clSpriteAnime& getLamp(int lamp) const;
    const clSpriteAnime& getDash() const;
    const clSpriteManager& getSpriteList() const;
    // Enters fill record `needle` alone as a frame of the gauge's own list (not drawn),
    // for a look at what the masked fill puts in.
    void entryNeedle(int needle);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
