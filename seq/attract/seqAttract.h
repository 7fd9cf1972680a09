#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFader;
class clFiberManager;
class clFrameBike;

// The attract film: twelve scripted scenes (0..11 of the attract script) played one
// after another on the work space's course, with the five bike models posed by the
// scenes' keyframed bikes, their sparks and effects, the traffic cars, the course's
// lamps (their streaks start afresh at every cut), the screen effects graded with the
// attract set, the cut-ins shown in grey over the opening music. The film ends when
// scene 11 reaches its end frame; the screen fader is then covered for the title that
// follows. Everything is read in the constructor, so a killed film leaves at any frame:
// no music playing, the work space out of attract play, and the effect manager and
// screen effect gone when the film made them (one that existed before stays).
class clSeqAttract : public clFiber {
public:
    static constexpr int SCENE_NUM = 12;
    static constexpr int LAST_SCENE = SCENE_NUM - 1;
    static constexpr int BIKE_SLOT_NUM = 5;
    static constexpr int MOTION_NUM = 4;
    static constexpr int CAR_MODEL_NUM = 4;
    // Traffic cars of a scene beyond these are drawn without a shadow.
    static constexpr int CAR_SHADOW_NUM = 30;

    // The bike class of each bike model type (naked, motard, big scooter, super sports,
    // american).
    static constexpr int TypeToBikeID[BIKE_SLOT_NUM] = {0, 4, 2, 1, 3};
    // Passes of the film, first and last included, in which the bikes of one model type
    // do more: in the first all roll, in the second the super sports bikes throw two
    // side sparks a frame and the big scooters light their brake lamps, in the third the
    // americans throw six sparks a frame.
    struct stFrameWindow {
        int first;
        int last;
    };
    static constexpr int WINDOW_NUM = 3;
    static constexpr stFrameWindow ExtraFrames[WINDOW_NUM] = {{400, 560}, {1780, 1790}, {2700, 2850}};
    // The riders' motions a scene's actions ask for by number 0..3.
    struct stMotionData {
        int bikeModelType;
        const char* file;
    };
    static constexpr stMotionData motionDataList[MOTION_NUM] = {
        {4, "Am_atract.bin"}, {2, "Bs_atract.bin"}, {1, "Sm_atract.bin"}, {1, "Sm_atract2.bin"}};
    // Traffic-car models by a car's model number.
    static constexpr const char* OTHER_PATH[CAR_MODEL_NUM] = {"ot_m.bin", "ot_l.bin", "ot_s.bin", "ot_t_00.bin"};
    // The super sports bike's rider in scenes 0 and 1.
    static constexpr const char* RIDER_MODEL = "at_Ss_model_pl.bin";
    static constexpr int PAUSE_ANIME = 1;
    static constexpr int TITLE_ANIME = 172;
    static constexpr int OPENING_MUSIC = 12;
    static constexpr int MUSIC_PASS = 20;
    // The title shows over the last frames of scene 11.
    static constexpr int TITLE_FRAMES = 360;
    static constexpr int IMAGE_SCENES[5] = {33, 35, 34, 36, 37};
    // Link scenes: the partner still in the attract, this cabinet past it.
    static constexpr int LINK_SCENE_ATTRACT = 3;
    static constexpr int LINK_SCENE_ATTRACT_END = 4;
    static constexpr int LINK_WAIT_FRAMES = 60;

    clSeqAttract();
    ~clSeqAttract() override;

    void run(void* arg);
    void draw() override;

    // Read-outs of the film's state after a frame.
    int getSceneIndex() const;
    int getPass() const;
    bool isWindow(int window) const;
    bool isTitleShown() const;
    bool isMonotone() const;
    const clFader& getFader() const;
    // Whether a bike of the current scene poses slot `type`, and the window sparks it
    // threw in the last frame.
    bool isUsed(int type) const;
    int getWindowSparks(int type) const;
    // The traffic cars the last drawn frame drew.
    int getCarsDrawn() const;
    // The head-light factor the bike of slot `type` was last drawn with (0..1).
    float getHeadLightRate(int type) const;
    bool madeEffects() const;
    bool madeScreenEffect() const;

private:
    struct stPimpl;

    void update_();
    void poseBike_(int index);
    void throwWindowSparks_(int type, const clFrameBike& bike);
    void yield_();
    void waitSync_();
    void followCars_();
    void drawVehicles_();

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no sequence slot is free.
clFiber* seqAttract(clFiberManager& manager);
