#pragma once

#include <memory>

#include "common/math/clMatrix.h"
#include "common/seq/clFiber.h"
#include "seq/goal/GoalDemoVariant.h"

class clBikeModel;
class clCarEffector;
class clCutIn;
class clDemoCamera;
class clEnemy;
class clResultConsole;
struct stCenterLine;

// A goal scene: after a race the player's bike (with the course rival and, after a
// join-in, the guest) rides on from the course's goal area along the goal-demo lines,
// driven by the rival logic, while a demo camera rides with the player's bike, the
// result display shows the place and the result music plays. The bikes show their
// exhaust, drift and burning-turn fire, tyre marks and lamps under the course's lamps,
// as in a race. The scene ends by itself
// after the frames its variant gives for the bike and the outcome, or sooner when input
// bit 256 is newly pressed in the ride; the fades and, where the variant has it, the
// bonus display still follow. It decides nothing: what follows is the flow's.
//
// Built, drawn and destroyed on the main thread; `run` on the fiber. Of the scene-wide
// objects (rival set-up, effect manager, screen effect) it makes those that are missing
// and ends only those it made.
class clGoalDemoScene : public clFiber {
public:
    static constexpr int FADE_FRAMES = 10;
    static constexpr int SKIP_BIT = 256;
    static constexpr int RESULT_MUSIC = 5;
    static constexpr int PLACE_VOICE = 230;
    static constexpr int VOICED_PLACES = 4;
    static constexpr int VOICE_FRAME = 60;
    static constexpr int MUSIC_FADE_UPDATES = 60;
    static constexpr int WIN_MESSAGE = 24;
    static constexpr int LOSS_MESSAGE = 28;
    static constexpr int MESSAGE_FRAMES = 150;
    static constexpr int BONUS_TAIL_FRAMES = 120;
    static constexpr float LATE_RESIST = 0.98f;

    explicit clGoalDemoScene(const stGoalDemoVariant& variant);
    ~clGoalDemoScene() override;

    void run(void*);
    void draw() override;

    // The start frame at point `index` of the centre line (the last point when past its
    // end): forward towards the next point (point 0 after the last), up (0, 1, 0), side
    // up × forward; zero axes when the two points coincide, identity without a line.
    static clMatrix StartFrame(const stCenterLine& centre, int index);

    // Read-outs after a frame.
    const stGoalDemoTimeline& getTimeline() const;
    int getSceneFrame() const;
    int getPlayerSlot() const;
    int getBikeCount() const;
    const clEnemy& getEnemy(int slot) const;
    const clBikeModel& getModel(int slot) const;
    const clCarEffector& getEffects(int slot) const;
    // The start matrix slot `slot` was placed at.
    const clMatrix& getStart(int slot) const;
    // The last rider action handed to slot `slot`, and the scene frame it was handed at
    // (-1 and -1 before any).
    int getLastAction(int slot) const;
    int getLastActionFrame(int slot) const;
    const clDemoCamera& getCamera() const;
    const clCutIn& getCutIn() const;
    bool madeSetUp() const;

private:
    struct stPimpl;

    void buildBikes_();
    void buildBike_(int slot);
    // One movement and posing step of every bike.
    void update_();
    void stepBike_(int slot);
    void holdSpeed_(int slot);
    float riderRate_(int slot) const;
    void frameEvents_();
    void cameraEvents_();
    void giveAction_(int slot, int action);
    void clearActions_();
    void cameraStep_();
    // The frames of a fade, moving or waiting as the variant has it.
    void fadeFrames_();
    void bonus_();
    bool skipPressed_() const;
    void yield_();
    void drawBikes_();
    void drawEffects_(unsigned mask);

    std::unique_ptr<stPimpl> m_pimpl;
};
