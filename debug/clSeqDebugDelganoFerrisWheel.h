#pragma once

#include <memory>

#include "common/gl/clLightControl.h"
#include "common/seq/clFiber.h"

class clFerrisWheel;
class clFiberManager;
class clMMVIEW;

// "D-FerrisWheel": compiles the ferris wheel's lamp pattern from its design script
// ("data/lua/effect/ferris_wheel.lua") into the pattern file the courses read
// ("data/other/ferris_wheel.bin", replaced whole), then shows the wheel from a fixed
// camera with its lamps running; button 8 goes back to the menu. A script that does not
// load, gives no frame, spoke or lamp, or has a call that does not answer (named in the
// log), leaves the pattern file as it was.
//
// The scene lights the wheel with light 0 of the light group current when it starts
// and draws with group 0; the lights and the current group are as it found them when it
// ends.
class clSeqDebugDelganoFerrisWheel final : public clFiber {
public:
    clSeqDebugDelganoFerrisWheel();
    ~clSeqDebugDelganoFerrisWheel() override;

    const clFerrisWheel& getWheel() const { return *m_wheel; }

    void run(void* arg);
    void draw() override;
    void yield();

private:
    // The light group's state the scene changes, to put back.
    struct stSavedLight {
        int group = LIGHT_GROUP_0;
        bool groupSwitch = false;
        bool lightSwitch = false;
        clLight light;
    };

    std::unique_ptr<clMMVIEW> m_view;
    std::unique_ptr<clFerrisWheel> m_wheel;
    stSavedLight m_saved;
};

// Null when no slot is free.
clFiber* seqDebugDelganoFerrisWheel(clFiberManager& manager);
