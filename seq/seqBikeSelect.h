#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clBikeSelect3DModels;
class clFiberManager;
class clMenuInformation;
class clSpriteAnime;
class clSpriteManager;

// The bike select before the first race of a play: the five bikes on a turntable,
// steering turns it one place, holding shift up or shift down shows and picks the
// second or third colour, and START or the end of the time decides. The chosen bike
// speaks, the colour goes into the work space at the decision and the bike after the
// fade-out. With the cabinet link this cabinet's menu record carries the bike under the
// cursor every frame, scene 9 while choosing (battle only) and scene 10 and the colour
// once decided.
//
// The picture interleaves 2D and 3D from back to front: background and title, the other
// bikes, frame and plate, the chosen bike, the information panel and timer; the
// header lies above all. The colour models are built on the first drawn frame, which
// shows nothing else.
class clSeqBikeSelectThread : public clFiber {
public:
    static constexpr int MUSIC = 11;
    static constexpr int CHANGE_SOUND = 131;
    static constexpr int PROMPT_VOICE = 148;
    static constexpr int DECISION_SOUND = 21;
    static constexpr int BikeVoice[5] = {169, 170, 171, 172, 173};
    static constexpr int CHOOSING_SCENE = 9;
    static constexpr int DECIDED_SCENE = 10;
    static constexpr int HEADER_TITLE_ANIME = 137;
    static constexpr int HEADER_TIMER_ANIME = 136;
    static constexpr int BACKGROUND_ANIME = 87;
    static constexpr int FRAME_ANIME = 88;
    static constexpr int PLATE_ANIME = 89;
    static constexpr int TITLE_ANIME = 134;
    static constexpr int ANCHOR_PART = 266;
    static constexpr int INFORMATION_LAYOUT = 2;
    static constexpr int SPRITES = 128;

    clSeqBikeSelectThread();
    ~clSeqBikeSelectThread() override;

    void run(void* arg);
    // One frame of the sprites, panels and turntable, then the turn goes back.
    void yield();
    void draw() override;

    const clBikeSelect3DModels& getTurntable() const;
    const clSpriteAnime& getBackground() const;
    const clSpriteAnime& getFrame() const;
    const clSpriteAnime& getPlate() const;
    const clSpriteAnime& getTitle() const;
    const clMenuInformation& getInformation() const;
    // The screen's own sprite list, which holds what the last drawing step entered.
    const clSpriteManager& getSpriteList() const;
    int getDrawCount() const;

private:
    struct stPimpl;
    // The bike under the cursor becomes `bike`, reached by cursor move `move`.
    void change_(int bike, int move);
    void decide_(int bike, int color);
    void wait_(int frames);
    void drawSprites_(std::initializer_list<clSpriteAnime*> sprites, bool panel);

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clSeqBikeSelectThread* seqBikeSelect(clFiberManager& manager);
