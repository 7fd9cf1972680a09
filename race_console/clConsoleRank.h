#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// The player's position over the number of riders; animates each change of position,
// the goal and a guest rider joining. Reads the race work space, which must exist while
// it is built and updated.
class clConsoleRank : public clConsoleBase {
public:
    static constexpr int DIGIT_ONE_UV = 31;           // 0-based position x shows row 31 + x
    static constexpr int BLANK_SECOND_DIGIT_UV = 40;  // shows nothing
    // The riders count as the first rider and as any other sees it: row
    // COUNT_ONE_UV[k] + n shows n + 1, SLASH_UV[k] the slash before it.
    static constexpr int COUNT_ONE_UV[2] = {43, 53};
    static constexpr int SLASH_UV[2] = {42, 52};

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
