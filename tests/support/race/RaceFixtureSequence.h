#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "common/math/stVector3.h"
#include "common/seq/clFiber.h"
#include "common/seq/enSeqId.h"
#include "tests/support/race/BikeModelPosing.h"
#include "tests/support/race/FixtureRace.h"
#include "tests/support/race/RivalField.h"

class clBikeModel;

// A race on the fixtures, run by the real frame loop as its game entry: the fixture race
// (clFixtureRace, of the setup's bike, rivals, traffic and wall) stepped every frame from
// the input device and drawn. Start AppMain with `creatorTable` after wiring the sound and
// race services as main.cpp does (so that the work space and the lap table exist), in a
// folder that WriteRaceFixtureFolder prepared and that is the working folder.
//
// Besides the race's objects it holds the chase view of camera 0, set in each draw, every
// runner taking the lap tracker's rider-action cues, the bike models (the player's in
// colour 1, the rivals' in colour 3: made at the first draw, posed after each frame's steps
// as a single race poses them (BikeModelPosing) and drawn in the view before `onDraw`) and
// the HUD the setup builds; later race objects join it here. After `frames` frames it
// ends the frame loop, and the program shuts down.
class clRaceFixtureSequence;

// A HUD over the fixture race, which the race owns: built once the race is built,
// updated each frame after the race's steps (at the sequence's yield), drawn after the
// race's view is set and deleted before the race ends. The HUD library's fixtures
// implement it, so that the race fixtures need not know that library.
class clRaceFixtureHud {
public:
    virtual ~clRaceFixtureHud() = default;
    virtual void update(const clRaceFixtureSequence& race) = 0;
    virtual void draw(const clRaceFixtureSequence& race) = 0;
    // Called in the frame's step once the rivals' hit corrections are applied, where the
    // single race steps what reacts to them.
    virtual void reviseRivals(const clRaceFixtureSequence&) {}
};

// The race's shape (bike, rivals, traffic slots, wall) and how the sequence runs it.
struct stRaceFixtureSetup : stFixtureRaceShape {
    // The player's gears shift by themselves (the automatic gearbox turned on in the first
    // frame); else by the shift buttons.
    bool automatic = false;
    // The frame loop's frame skip, which the single race turns on: a slow drawn frame is
    // followed by update-only frames. For runs whose checks need not see every frame drawn.
    bool frameSkip = false;
    // Called on the main thread when the sequence is made, before its race is built: where
    // a game flow loads the race's pictures.
    std::function<void()> onCreate;
    // Builds the HUD, when the race has one.
    std::function<std::unique_ptr<clRaceFixtureHud>(const clRaceFixtureSequence&)> makeHud;
    int frames = 600;
    // Called on the sequence's thread after each frame's steps.
    std::function<void(const clRaceFixtureSequence&)> onFrame;
    // Called on the main thread after each drawn frame's view is set.
    std::function<void(const clRaceFixtureSequence&)> onDraw;
};

class clRaceFixtureSequence : public clFiber {
public:
    // Every sequence id starts a race fixture sequence on `setup`, which must outlive the
    // run.
    static stSeqCreatorTable creatorTable(const stRaceFixtureSetup& setup);

    clRaceFixtureSequence();
    ~clRaceFixtureSequence() override;

    void run(void*);
    void draw() override;

    // Frames stepped so far.
    int getFrame() const { return m_frame; }
    // Null before the race is built.
    const clPlayerBike* getPlayer() const { return m_race != nullptr ? &m_race->player() : nullptr; }
    // Null before the race is built.
    const clRivalField* getRivals() const { return m_race != nullptr ? &m_race->rivals() : nullptr; }
    // The traffic and the obstacles; null before the race is built.
    const clTrafficField* getTraffic() const { return m_race != nullptr ? &m_race->traffic() : nullptr; }
    int getPlayerRunner() const { return m_race != nullptr ? m_race->playerRunner() : -1; }
    const std::vector<stVector3>& getCentreLine() const;
    // The models: the player's first, then one per rival; empty before the first draw.
    const std::vector<std::unique_ptr<clBikeModel>>& getModels() const { return m_models; }

private:
    static void entry_(clFiberManager& manager);
    void build_();
    void step_();
    void end_();
    void poseModels_();

    static const stRaceFixtureSetup* sm_setup;
    const stRaceFixtureSetup* m_setup = nullptr;
    std::unique_ptr<clFixtureRace> m_race;
    std::vector<std::unique_ptr<clBikeModel>> m_models;
    // The models' burning-turn memories, in the models' order.
    std::vector<stModelPoseMemory> m_pose_memory;
    std::unique_ptr<clRaceFixtureHud> m_hud;
    int m_frame = 0;
};

// The race fixtures under `root`: the program's own data linked, the two save folders, the
// fixture race's data with slow traffic (WriteFixtureRaceData, SlowFixtureTraffic) and
// the bike and rider models of the five bikes in the player's and the rivals' colours.
void WriteRaceFixtureFolder(const std::filesystem::path& root);
