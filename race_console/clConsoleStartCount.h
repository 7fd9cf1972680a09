#pragma once

#include <memory>

#include "race_console/clConsoleBase.h"

class clSpriteAnime;

// The countdown before the start and, 120 frames after it begins, the picture that
// follows it, whatever the countdown's length.
class clConsoleStartCount : public clConsoleBase {
public:
    static constexpr int FOLLOW_FRAME = 120;

    clConsoleStartCount(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleStartCount() override;
    void update() override;
    void draw() override;

    int getState() const;
    const clSpriteAnime& getCountAnime() const;
    const clSpriteAnime& getFollowAnime() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
