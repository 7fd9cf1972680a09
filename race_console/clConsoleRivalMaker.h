#pragma once

#include <memory>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteMask.h"
#include "race_console/RivalMaker.h"
#include "race_console/clConsoleBase.h"

// Markers hung in the 3D scene above the runners ahead of the player's bike: camera-
// facing squares that grow with distance so that they stay readable, fade in and out
// over seven frames and pulse while their rider's burning turn runs; the time-attack
// ghost's carries the name of the course's monthly best. `draw` makes its own GL calls
// and must run while the race camera's model-view matrix is current.
class clConsoleRivalMaker : public clConsoleBase {
public:
    static constexpr const char* ConfigLua = "data/lua/race/race_config.lua";
    static constexpr int FADE_MAX = 7;

    // The set-up of the script, or its defaults.
    struct stConfig {
        float upOffset[5] = {15.0f, 15.0f, 15.0f, 15.0f, 15.0f};
        float dispLength = 2000.0f;
        float scaleMinLength = 0.0f;
        float scaleMin = 3.5f;
        float scaleMaxLength = 700.0f;
        float scaleMax = 17.0f;
    };

    // The marker of one runner.
    struct stRivalMakerData {
        int uv = 0;
        int image = 1;  // the image whose texture is bound; 1 shows nothing
        float left = 0.0f;
        float top = 0.0f;
        float right = 1.0f;
        float bottom = 1.0f;
        int bikeType = 0;
        int fade = 0;        // alpha in sevenths
        float distance = 0;  // the last drawn distance less the scale-min length
        float scale = 1.0f;  // the last drawn world scale
        bool nameMarker = false;
        int animeId = nsRivalMaker::MARKER_ANIME;
        clSpriteAnime anime;
        clSpriteAnimeDummyBox box;
        clSpriteAnimeDummyBox nameBoxes[nsRivalMaker::NAME_CHARS];
        int nameParts[nsRivalMaker::NAME_CHARS] = {};  // the part each character replaces; 0 none
        int nameImages[nsRivalMaker::NAME_CHARS] = {1, 1, 1, 1, 1};
        float nameRects[nsRivalMaker::NAME_CHARS][4] = {};
        nsRivalMaker::stPulse pulse;
    };

    clConsoleRivalMaker(emBikeID bikeID, clSpriteManager* spriteManager);
    ~clConsoleRivalMaker() override;
    void update() override;
    void draw() override;

    const stConfig& getConfig() const;
    const stRivalMakerData& getData(int runner) const;
    // The runners whose markers the last draw drew, in drawing order.
    int getDrawnCount() const;
    int getDrawn(int index) const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
