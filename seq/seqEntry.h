#pragma once

#include <memory>

#include "seq/util/clChoiceScreenThread.h"

class clBattle;
class clFiberManager;
class clMenuInformation;

// The battle entry screen of the developer menus: the cabinet waits for a linked battle
// to form and joins it, or races alone. Holding the brake switches, behind a short
// cover, from the waiting view (its looping pictures and information panel) to the
// choice view (the two-choice plate and its own panel), where choice 0 with START races
// alone at once and choice 1 goes back to waiting. When the "entry" time runs out (on a
// link, the group master's entry timer, which counts down while any cabinet asks to
// enter) with two or more battle players, the cabinet gathers with them until the
// players and the cabinets gathering agree for 30 frames and joins the battle (game
// mode 1, the link's player count, scene 9); with fewer it races alone (game mode 0,
// one player, scene 0, its entry cleared). The link ends the waiting early once no
// connected cabinet is left undecided.
//
// The gathering gives up after GATHER_LIMIT_FRAMES, as if fewer players had come: a
// link whose counts never agree does not hold the cabinet for ever.
class clSeqEntryThread : public clChoiceScreenThread {
public:
    enum emView {
        VIEW_WAITING = 0,
        VIEW_CHOICE = 1,
    };
    static constexpr float BRAKE_LEVEL = 0.7f;
    static constexpr int COVER_FRAMES = 15;
    static constexpr int MUSIC = 11;
    static constexpr int SCENE_ENTRY = 5;
    static constexpr int SCENE_GATHERING = 6;
    static constexpr int SCENE_READY = 9;
    static constexpr int AGREE_FRAMES = 30;
    static constexpr int GATHER_LIMIT_FRAMES = 600;
    static constexpr int ALONE_FRAMES = 100;
    static constexpr int MESSAGE_ANIME = 163;
    static constexpr int WaitingAnime[2] = {161, 162};
    static constexpr int PLAYERS_PART = 442;

    clSeqEntryThread();
    ~clSeqEntryThread() override;

    // The view shown (it changes with the cover closed).
    int getShownView() const;
    bool isAlone() const;
    int getHostSeat() const;
    int getShownPlayers() const;
    // The cover over the screen: 1 open, 0 closed.
    float getCover() const;
    // The waiting view's information panel (the choice view's is the pattern's).
    const clMenuInformation& getWaitingPanel() const;

    // The waiting and choice views until a decision, the time's end or the link's.
    void entry();
    // The gathering with the other battle players.
    void waitBattle();

protected:
    void startMusic_() override;
    int waitSelect() override;
    int decisionFrames_(int) const override { return 0; }
    bool settle_(int) override;
    void writeResult_(int) override;
    void updateExtras_() override;
    void drawExtras_() override;
    bool showsChoice_() const override;

private:
    struct stPimpl;

    void switchView_(int view, int messageRow);
    void showView_();
    // The link's part of a pass; false when the link ends the waiting.
    bool linkStep_(clBattle& battle, float* rest, bool* first);
    void showPlayers_(int players);
    void checkPlayers_();
    void updateMessage_();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqEntry(clFiberManager& manager);
