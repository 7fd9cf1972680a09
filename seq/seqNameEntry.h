#pragma once

#include <memory>
#include <string>

#include "common/seq/clFiber.h"

class clFiberManager;
class clFader;
class clMenuName;
class clMenuWindow;
class clSpriteAnime;

// The name entry after a run that placed in the course's monthly ranking. It first
// announces the monthly place and then, when there is one, the all-time place, showing
// the name of the record held at that monthly place; then the player composes a
// five-character name on the letter board under a time limit. A name that is blank,
// five Ａ, or refused by the name check is replaced by ＶＡＲＬＯ. The name goes into the
// work space (the time-attack name, or the player's name in the battle variant) with its
// flag clear; the flow stores it in the records.
//
// Built on the main thread by its factory, which chooses the variant; `run` and `yield`
// run on the screen's own thread, `draw` on the main thread. While the screen lives,
// menu input repeats at the name-entry rate; the earlier rate is restored after it.
class clSeqNameEntryThread : public clFiber {
public:
    static constexpr int VARIANT_BATTLE = 1;
    static constexpr int VARIANT_TIME_ATTACK = 2;

    static constexpr int BACKGROUND_ANIME = 104;
    static constexpr int BANNER_ANIME = 102;
    static constexpr int BANNER_MASK_ANIME = 103;
    static constexpr int RANK_ANIME = 107;
    static constexpr int TITLE_ANIME = 134;
    static constexpr int TITLE_ANCHOR_ANIME = 137;
    static constexpr int TIME_ANCHOR_ANIME = 136;
    static constexpr int ANCHOR_PART = 266;
    static constexpr int TITLE_BIKE_PART = 1131;
    static constexpr int TITLE_NAME_PART = 690;
    static constexpr int TITLE_NAME_IMAGE = 1138;
    static constexpr int COVER_IMAGE = 1489;
    static constexpr int INFORMATION_LAYOUT = 2;
    static constexpr int PANEL_DELAY = 390;
    static constexpr int SELECT_PANEL_DELAY = 60;
    static constexpr int MUSIC = 5;
    static constexpr int RANK_HOLD = 70;
    static constexpr int RANK_FRAMES = 14;
    static constexpr int RANK_WAIT = 120;
    static constexpr float BRAKE_PULL = 0.7f;

    enum emSound {
        SOUND_TICK = 124,
        SOUND_DECIDE = 125,
        SOUND_ACCEPTED = 126,
        SOUND_ERASE = 127,
        SOUND_MOVE = 129,
        SOUND_BANNER = 134,
        SOUND_BOARD = 165,
    };
    enum emRankState { RANK_HIDDEN = 0, RANK_OPENING = 1, RANK_LOOP = 2, RANK_CLOSING = 3 };

    clSeqNameEntryThread();
    ~clSeqNameEntryThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    const clMenuWindow& getWindow() const;
    const clMenuName& getName() const;
    const clMenuName& getRecordName() const;
    const clSpriteAnime& getRank() const;
    int getRankState() const;
    const clFader& getFader() const;
    // The five characters entered so far.
    std::u32string getEntered() const;
    float getCover() const;

private:
    // One announcement of a place; `last` clears the darkened picture after it.
    void runRankin_(bool last);
    // Sets the announcement up for place `place` (1..) on segment block `base`.
    void setRank_(int base, int voice, int place);
    // The letter board until END or the time limit; stores the name.
    void runSelect_();
    // One frame of the board's input; true when END was decided.
    bool selectFrame_(float& seconds);
    void decide_();
    void erase_();
    void finish_();
    void open_();
    void frames_(int count);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clSeqNameEntryThread* seqNameEntryTA(clFiberManager& manager);
clSeqNameEntryThread* seqNameEntryBT(clFiberManager& manager);
