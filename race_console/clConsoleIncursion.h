#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// The join-in notice of linked cabinets: joining in accepted (its picture blinking) or
// refused, with the player's battle win count. Drawn only on a cabinet set to linked
// operation ("IS_BATTLE") with the link present; updated all the same. Reads the race
// work space, which must exist while it is built and updated.
class clConsoleIncursion : public clConsoleBase {
public:
    static constexpr int BLINK_FRAMES = 120;
    static constexpr int WIN_DIGIT_ZERO_UV = 133;  // the win count's digits 0..9

    clConsoleIncursion(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleIncursion() override;
    void update() override;
    void draw() override;

    bool isLinked() const;
    const clSpriteAnime& getNotice() const;
    // The second animation, null when the race has none.
    const clSpriteAnime* getSecond() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
