#pragma once

struct stBikeCameraData;
struct stRaceScene;
class clCarEffector;

// The chase-camera step of the developers' free runs: it switches between the bike
// type's chase cameras, pulls camera No. 2 back while the bike wipes out, and while the
// panel is on lets the developer edit the current camera entry with the stick, the entry
// re-applied to the race camera and the bike every frame and printed on page 2 of the
// developers' console (rows 26 to 35). The edits go into the bike type's own camera table
// and hold for the rest of the process; nothing is saved.
class clChaseCameraPanel {
public:
    // What tells the scenes' panels apart.
    struct stRates {
        int cameraNum = 2;             // cameras the camera key cycles through
        float projectionRate = 0.25f;  // degrees a frame at full stick, row 0
        float valueRate = 0.25f;       // units a frame at full stick, rows 1 to 6
        bool spareRows = true;         // rows 8 to 10 exist and send the cursor on
        bool switchInWipe = false;     // the camera key works during a wipe-out
        int cameraKey = 0x2;           // the input bit that steps the camera
    };
    static constexpr int ROW_NUM = 8;
    static constexpr int VIEW_MODE_ROW = 7;
    static constexpr float CRASH_PULL_BACK = 30.0f;
    static constexpr float VIEW_MODE_THRESHOLD = 0.6f;

    explicit clChaseCameraPanel(const stRates& rates) : m_rates(rates) {}

    // The scene's camera entry `scene.view` applied to its bike, model and effects.
    void apply(stRaceScene& scene, clCarEffector& effector) const;
    // One frame: true while the panel is on (the scene then steps neither bike nor
    // obstacles this frame).
    bool step(stRaceScene& scene, clCarEffector& effector);

    bool isOn() const { return m_on; }
    int getRow() const { return m_row; }
    float getXOffset() const { return m_x_offset; }

private:
    void chooseCamera_(stRaceScene& scene, clCarEffector& effector);
    void reapply_(stRaceScene& scene, clCarEffector& effector) const;
    void moveCursor_();
    void edit_(stBikeCameraData& entry, clCarEffector& effector);
    void print_(const stBikeCameraData& entry) const;

    stRates m_rates;
    bool m_on = false;
    bool m_crash_view = false;
    int m_row = 0;
    float m_x_offset = 0.0f;
};
