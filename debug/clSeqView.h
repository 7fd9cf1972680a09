#pragma once

#include <memory>

#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/seq/clFiber.h"
#include "debug/clMenu.h"

class clDrawMotion;
class clDrawObject;
class clFiberManager;

// The model and motion viewer, sequence 1: one model of `ModelList`, optionally posed by
// one looping motion of `MotionList`, lit by one adjustable light and seen through a
// free camera steered with the stick axes. Worked through three panels: the model list,
// the motion list and the main menu (button 8 opens and closes them). A new model or
// motion is never loaded in place: the choice is kept for the process and sequence 1 is
// started again, so that its constructor builds them on the main thread. "Exit Viewer"
// forgets the choice and goes back to the top menu. The scene puts its picture on the
// screen itself (the frame loop binds no sequence buffer for it).
class clSeqView final : public clFiber {
public:
    // What outlives one run of the scene. model and motion are indexes of the lists,
    // -1 for none; control is 0 camera, 1 model, 2 light.
    struct stChoice {
        int model = -1;
        int motion = -1;
        int control = 0;
        bool lighting = false;
    };
    static stChoice getChoice();
    static void setChoice(const stChoice& choice);

    clSeqView();
    ~clSeqView() override;
    void run(void* arg);
    void draw() override;

private:
    // Each returns false when the scene has asked for another sequence and must end.
    bool updateModelList_();
    bool updateMotionList_();
    bool updateMainMenu_();
    void applyMenuValue_(int id, int index);
    void controlStep_();
    void move_(float* point) const;
    void turnCamera_(float angle);
    void resetCamera_();
    void poseModel_();
    void handLight_() const;
    void printReadouts_() const;
    void drawScene_();

    clMMVIEW m_view;
    clMenu m_main_menu{"Menu"};
    clMenu m_model_list{"Model Select"};
    clMenu m_motion_list{nullptr};
    std::unique_ptr<clDrawObject> m_model;
    std::unique_ptr<clDrawMotion> m_motion;
    clLight m_light;
    float m_model_matrix[16];
    // Row r is elements 4r to 4r + 3; only the rotation part changes.
    float m_camera[16];
    float m_camera_pos[3] = {};
    float m_eye_height = 0.0f;
    int m_speed = 0;
};

// The entry of sequence 1.
void seqView(clFiberManager& manager);
