#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// The time-up picture, with the player's rank outside time attack.
class clConsoleTimeup : public clConsoleBase {
public:
    // The part that shows the rank picture.
    static constexpr int RANK_PART = 747;
    // The rank pictures of ranks 0..7. A single race with a guest has nine riders; the
    // ninth shows the eighth's picture rather than reading past the table.
    static constexpr int RankReplaceID[] = {740, 741, 742, 743, 744, 745, 746, 747};

    clConsoleTimeup(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleTimeup() override;
    void update() override;
    void draw() override;

    const clSpriteAnime& getAnime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
