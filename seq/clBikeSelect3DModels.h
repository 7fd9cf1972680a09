#pragma once

#include <array>
#include <memory>

#include "common/gl/clMMVIEW.h"
#include "common/math/clMatrix44f.h"

class clBikeModel;

// The turntable of the bike select: the five bikes stand on a circle, the chosen one in
// front (place 0) with its rider and its own field of view, the others around it
// without riders. A turn moves every bike one place over 30 frames, all the same way
// about the centre, the arriving bike swinging out on its way and tilting to its own
// pose. Its placing comes from "data/lua/menu/bike_select.lua" (with the menu's common
// script); it lights group 0 and switches it off again when it goes.
//
// Built and drawn on the main thread; `update`, `turn` and `decide` run on the screen's
// thread while the main thread waits.
class clBikeSelect3DModels {
public:
    static constexpr const char* LuaFile = "data/lua/menu/bike_select.lua";
    static constexpr int BIKE_NUM = 5;
    static constexpr int COLOR_NUM = 3;
    static constexpr int TURN_FRAMES = 30;
    static constexpr float SWING = 15.0f;
    static constexpr float TILT = 0.03f;

    // Bike `startBike` (0..4) in front; the colour-0 models of all five bikes.
    explicit clBikeSelect3DModels(int startBike);
    ~clBikeSelect3DModels();
    clBikeSelect3DModels(const clBikeSelect3DModels&) = delete;
    clBikeSelect3DModels& operator=(const clBikeSelect3DModels&) = delete;

    // `bike` comes to the front; `move` is the cursor move (−1 left, +1 right) that
    // chose it.
    void turn(int bike, int move);
    void decide() { m_decided = true; }
    // The colour shown on the chosen bike: 0 none held, 1 and 2 the two other colours.
    void setColorIndex(int index) { m_color_index = index; }
    // One frame of the turn and the models' placing.
    void update();

    // The models of colours 1 and 2 (the selection's colours 2 and 3); main thread.
    void buildColorModels();
    // The bikes but the chosen one, without riders, at the base field of view.
    void drawOthers();
    // The chosen bike with its rider in the colour shown (colour 0 until that model
    // exists), at the chosen field of view.
    void drawChosen();

    int getCounter() const { return m_counter; }
    int getBike() const { return m_bike; }
    int getDirection() const { return m_direction; }
    bool isDecided() const { return m_decided; }
    int getPlace(int bike) const { return m_slots[bike].place; }
    float getFov() const { return m_fov; }
    clBikeModel* getModel(int bike, int color) const { return m_slots[bike].models[color].get(); }
    const nsSystem::nsMath::clMatrix44f& getViewMatrix() const { return m_view_matrix; }

private:
    struct stSlot {
        std::array<std::unique_ptr<clBikeModel>, COLOR_NUM> models;
        float direction = 0.0f;
        float position = 0.0f;
        int place = 0;
    };
    struct stBikeValues {
        float fov = 0.0f;
        float selected[3] = {};
        float rotate[3] = {};
        float other[3] = {};
    };

    void readScript_();
    void turnSlot_(stSlot& slot, float t) const;
    nsSystem::nsMath::clMatrix44f matrix_(int bike, float t) const;
    // One 3D pass at field of view `fov`: view, lights, `body`, translucent queue.
    template <class tBody>
    void pass_(float fov, tBody body);

    int m_counter = 0;
    int m_bike = 0;
    int m_direction = 0;
    bool m_decided = false;
    int m_color_index = 0;
    clMMVIEW m_view;
    nsSystem::nsMath::clMatrix44f m_view_matrix = nsSystem::nsMath::clMatrix44f::identity();
    std::array<stSlot, BIKE_NUM> m_slots;
    float m_fov = 0.0f;
    float m_base_fov = 0.0f;
    float m_length[3] = {};
    float m_offset[3] = {};
    float m_place_direction[BIKE_NUM] = {};
    float m_place_position[BIKE_NUM] = {};
    std::array<stBikeValues, BIKE_NUM> m_values;
};
