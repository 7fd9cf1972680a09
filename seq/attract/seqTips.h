#pragma once

#include <memory>

#include "common/seq/clFiber.h"
#include "seq/attract/TipsChoice.h"

class clFiberManager;

// The tips screen before each race: one full-screen tip picture (tip 0: its picture,
// then tip 1's, each for half of the "tips" time with a 10-frame dissolve between
// them) under a title frame with the player's bike and a loading animation, while the
// race's files are read into the file cache. It ends only once the loader has emptied
// its queue and the main thread has turned the files into models and textures,
// however long that takes. The join-in notice is hidden while it shows and comes back
// as it was found.
class clSeqTipsThread : public clFiber {
public:
    static constexpr int TITLE_PART_ANIME = 134;
    static constexpr int TITLE_FRAME_ANIME = 143;
    static constexpr int LOADING_ANIME = 81;
    static constexpr int TITLE_BOX_PART = 266;
    static constexpr int BIKE_PART = 1131;
    static constexpr int TITLE_TEXT_PART = 690;
    static constexpr int TITLE_TEXT_IMAGE = 511;
    static constexpr int CACHE_KEY = 4;
    static constexpr int DISSOLVE_FRAMES = 10;

    clSeqTipsThread();
    ~clSeqTipsThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    const nsTips::stTipsPages& getPages() const;
    float getPageAlpha() const;
    // The program's shown flags, kept across plays.
    static nsTips::tShownFlags& shownFlags();

private:
    // A tip drawn among `n`: the (k+1)-th eligible tip for a random k below n, -1 when
    // fewer are eligible.
    int getRandID_(int n) const;
    void enterRaceFiles_() const;

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqTips(clFiberManager& manager);
