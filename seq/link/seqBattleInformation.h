#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clBattle;
class clFiberManager;
class clSpriteAnime;

// The attract loop's page on linked cabinets: for the "battle_information" time it shows
// one panel a seat (idle, in the attract loop, playing alone and open to join-ins, or
// racing a linked battle with its bike, wins and rank) and a stage with the course of a
// linked battle under way. It reads the battle state only, writes nothing and decides
// nothing; without a battle state every panel stays idle and no course shows.
class clSeqBattleInformationThread : public clFiber {
public:
    // The seat panel's states.
    enum emSeatState {
        SEAT_BATTLE = 1,
        SEAT_ATTRACT = 2,
        SEAT_JOIN_IN = 3,
        SEAT_IDLE = 4,
    };
    static constexpr int PANEL_ANIME = 121;
    static constexpr int ONE_WIN_PANEL_ANIME = 122;
    static constexpr int RANK_PART = 1629;
    static constexpr int JOIN_IN_PART = 1610;

    clSeqBattleInformationThread();
    ~clSeqBattleInformationThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    int getSeatState(int seat) const;
    // The stage's `clLinkStage::emState`.
    int getStageState() const;
    const clSpriteAnime& getPanel(int seat) const;
    const clSpriteAnime& getStage() const;
    // The animation the seat's panel plays.
    int getPanelAnime(int seat) const;

private:
    struct stSeat;
    struct stPimpl;

    bool searchCourse_(int* course) const;
    void updateSeat_(stSeat& seat);
    void updatePanel_(stSeat& seat, const clBattle& battle);
    int seatState_(stSeat& seat, const clBattle& battle);
    void showBattle_(stSeat& seat, const clBattle& battle);

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqBattleInformation(clFiberManager& manager);
