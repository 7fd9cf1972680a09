#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clMapLight;
class clMenu;

// The map viewer and course-light editor: one course's scenery as the races draw it,
// flown through with a free camera, and its point-light set edited in place: lights
// added at the point the camera looks at, deleted, selected (the camera then looks at
// the light), moved with the camera or on their own, recoloured; the ambient colour and
// the screen effect's contrast changed; every light shown as a white cross with its
// number; the set saved back to the course's light script. Button 8 switches between
// flying (the stick) and a menu; button 5 leaves.
//
// Course 5 is course 0 with the attract light set. "Save" writes the course's own light
// script; it refuses the attract set, which the course's script must not receive.
// Light numbers are never reused until the next course load. The viewer makes the
// effect manager and the screen effect when none exists and deletes only those it made.
class clSeqDebugDelganoMapViewer final : public clFiber {
public:
    static constexpr int ATTRACT_COURSE = 5;
    // The menu row ids of the buttons and of the first light.
    static constexpr int ID_COURSE = 0;
    static constexpr int ID_SAVE = 1;
    static constexpr int ID_ADD_LIGHT = 10;
    static constexpr int ID_DELETE_LIGHT = 11;
    static constexpr int ID_FIRST_LIGHT = 12;

    // One edited light: its number, position, colour and rate.
    struct stLightData {
        int number;
        float pos[3];
        float col[3];
        float rate;
    };

    clSeqDebugDelganoMapViewer();
    ~clSeqDebugDelganoMapViewer() override;

    int getLoadedCourse() const;
    int getSelected() const;
    int getLightCount() const;
    const stLightData& getLight(int index) const;
    const float* getLookAt() const;
    const clMapLight& getLightSet() const;
    const clMenu& getMenu() const;
    bool isMenuMode() const;

    void run(void* arg);
    void draw() override;
    void yield();

private:
    struct stPimpl;

    // Loads a course's scenery and light set; main thread.
    void reset_(int course, bool attract);
    int createLight_();
    void changeLight_(int index);
    void moveCamera_();
    void updateMenu_();
    void decide_(int id);
    void changeValue_(int id);
    void deleteLight_();
    void showSelectedInMenu_();
    void drawScenery_();
    void drawLights_();
    void drawReadouts_() const;

    std::unique_ptr<stPimpl> m_pimpl;
};

// Null when no slot is free.
clFiber* seqDebugDelganoMapViewer(clFiberManager& manager);
