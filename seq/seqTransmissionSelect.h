#pragma once

#include <memory>

#include "seq/util/clChoiceScreenThread.h"

class clFiberManager;
class clMenuBattleBikeInfo;
class clSpriteAnime;

// The transmission select after the bike select: automatic (choice 0) or manual
// (choice 1), labelled for the player's bike. It starts on the transmission already
// chosen, writes the choice into the work space and counts it in the bookkeeping. In a
// linked battle it shows this cabinet in the bike choice (scene 9) and keeps the linked
// cabinets' bike panels up to date, though it does not draw them.
class clSeqTransmissionSelectThread : public clChoiceScreenThread {
public:
    static constexpr int PROMPT_VOICE = 150;
    static constexpr int DECISION_VOICE[2] = {166, 167};
    static constexpr int WAIT_ANIME = 164;
    static constexpr int BIKE_SCENE = 9;
    static constexpr int DECIDED_SCENE = 10;
    static constexpr int WAIT_SCENE = 11;
    static constexpr float WAIT_FADE_SECONDS = 0.33333334f;
    static constexpr float WAIT_DIM = 0.6f;
    // The two choice labels by bike type: automatic, manual.
    static constexpr int MesImageID[5][2] = {{1553, 1557}, {1553, 1557}, {1550, 1554}, {1551, 1555}, {1552, 1556}};

    clSeqTransmissionSelectThread();
    ~clSeqTransmissionSelectThread() override;

    // The linked wait after the choice (the screen's own run does not take it): this
    // cabinet's bike goes into its menu record, the picture dims under the waiting
    // message, and this cabinet shows scene 11 until every cabinet of its field does
    // (WaitForBattleField); then the picture brightens and the message goes. At once
    // without a link.
    void waitBattle();

    const clMenuBattleBikeInfo& getBikeInfo() const;
    const clSpriteAnime& getWaitMessage() const;

private:
    int firstChoice_() override;
    void decide_(int choice) override;
    void writeResult_(int choice) override;
    void updateExtras_() override;
    void drawExtras_() override;

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clSeqTransmissionSelectThread* seqTransmissionSelect(clFiberManager& manager);
