#pragma once

#include <memory>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteMask.h"
#include "race_console/RivalMaker.h"
#include "race_console/clConsoleBase.h"

// The runners just behind the player as sprites along the bottom edge of the screen,
// placed left or right by how far each is from the course centre line compared with the
// player, smaller the further behind; one that stops qualifying lingers five frames.
class clConsoleBackRivalMaker : public clConsoleBase {
public:
    static constexpr int LINGER_FRAMES = 5;

    struct stBackRivalMakerData {
        explicit stBackRivalMakerData(clSpriteManager* spriteManager)
            : anime(spriteManager),
              nameFonts{clSpriteFont(spriteManager), clSpriteFont(spriteManager), clSpriteFont(spriteManager),
                        clSpriteFont(spriteManager), clSpriteFont(spriteManager)}
        {
        }
        int uv = 0;
        float screenX = 0.0f;   // smoothed
        float distance = 0.0f;  // points behind; 0 not shown this frame, -1 too far behind
        int linger = 0;
        bool nameMarker = false;
        float scale[2] = {1.0f, 1.0f};
        float position[3] = {};
        int animeId = nsRivalMaker::MARKER_ANIME;
        clSpriteAnime anime;
        clSpriteAnimeDummyBox nameBoxes[nsRivalMaker::NAME_CHARS];
        clSpriteFont nameFonts[nsRivalMaker::NAME_CHARS];
        nsRivalMaker::stPulse pulse;
    };

    clConsoleBackRivalMaker(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleBackRivalMaker() override;
    void update() override;
    void draw() override;

    const stBackRivalMakerData& getData(int runner) const;

private:
    std::unique_ptr<stBackRivalMakerData> m_data[nsRivalMaker::RUNNERS];
};
