#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;

// The logo screen of the attract loop: on its first pass the maker's logo (image 346),
// then the game's logo (image 447); on later passes the game's logo only, both shown
// through animation 168. Each logo fades in over a second, stays for the "logo" time
// and fades out. The game's logo also waits for the file cache, at most 300 frames
// from the start of its time (240 linked), and, linked, meets the cabinets still on
// the logo (at most 60 frames); then it has the main thread turn what was loaded into
// textures and models. The maker's logo never waits and never converts.
class clSeqLogoThread : public clFiber {
public:
    static constexpr int LOGO_ANIME = 168;
    static constexpr int LOGO_PART = 346;
    static constexpr int MAKER_LOGO = 346;
    static constexpr int GAME_LOGO = 447;
    static constexpr int FADE_FRAMES = 60;
    static constexpr float FADE_SECONDS = 1.0f;
    static constexpr float OUT_SECONDS = 0.16666667f;
    static constexpr int CACHE_LIMIT = 300;
    static constexpr int CACHE_LIMIT_LINKED = 240;
    static constexpr int MEET_LIMIT = 60;
    // The link scenes of the meeting: the logo, and the logo done.
    static constexpr int SCENE_LOGO = 2;
    static constexpr int SCENE_LOGO_DONE = 3;

    enum emType { TYPE_MAKER = 0, TYPE_GAME = 1 };

    clSeqLogoThread();
    ~clSeqLogoThread() override;

    void run(void* arg);
    void yield();
    void draw() override;

    // The logo the animation's part shows.
    int getShownLogo() const;

private:
    void runLogo_(bool first);

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};

// The first pass's logos and the later passes' logo; null when no sequence slot is
// free.
clFiber* seqMakerLogo(clFiberManager& manager);
clFiber* seqLogo(clFiberManager& manager);
