#pragma once

#include <array>

class clPlayerBike;
class clRaceCamera;

// The developers' free fly camera: it starts from the chase camera's last view and is
// flown with the stick's four axes (move sideways and up, turn), rolled and zoomed with
// four buttons. Its frame stays orthonormal however long it is flown.
class clFreeCamera {
public:
    // What tells the scenes' free cameras apart.
    struct stRates {
        float roll = 0.7f;              // degrees a frame while a roll button is held
        bool exclusiveTurn = true;      // only the larger of yaw and pitch is used
        bool pitchAboutWorldX = false;  // pitch turns about the world x axis, not the camera's side
    };
    static constexpr float PROJECTION_MIN = 5.0f;
    static constexpr float PROJECTION_MAX = 90.0f;
    static constexpr float PROJECTION_STEP = 2.0f;
    static constexpr float MOVE_RATE = 2.0f;

    // Rows 0 to 2 the side, up and forward axes, row 3 the eye; 16 floats, rows of four.
    using tFrame = std::array<float, 16>;

    clFreeCamera(const stRates& rates, float projection) : m_rates(rates), m_projection(projection) {}

    // The frame taken from the chase camera's view of `bike`.
    void start(const clPlayerBike& bike);
    // One frame of the stick and buttons.
    void step();
    // The view set from the frame (main thread).
    void setView() const;

    float getProjection() const { return m_projection; }
    const tFrame& getFrame() const { return m_frame; }

private:
    stRates m_rates;
    float m_projection;
    float m_look_distance = 0.0f;
    tFrame m_frame = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
