#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// The player's position over the number of riders; animates each change of position,
// the goal and a guest rider joining. Reads the race work space, which must exist while
// it is built and updated.
class clConsoleRank : public clConsoleBase {
public:
    clConsoleRank(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleRank() override;
    void update() override;
    void draw() override;
    // From the next change of animation on, the riders count shows one more.
    void setGuestIncursion();

    const clSpriteAnime& getRankAnime() const;
    const clSpriteAnime& getMaxAnime() const;
    int getShownRank() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
