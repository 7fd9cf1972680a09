#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"

class clCarHeadLight;
class clCarLampTail;
class clDrawNode;
class clDrawObject;
class clShader;
struct stCarEffectorParam;

// A bike's lamps: tail, brake and side lamps, the head-lamp lens and the head-light
// flares, small glowing models placed at named nodes of the bike model, with the trails
// of four of them and the head light it feeds. The bike's effect hub owns it and keeps
// the construction record it reads. A lamp whose model or node is missing is never
// placed or drawn. The head light and the trails belong to managers of the scene's
// effect manager; deleted first, the lamp takes them off those managers' lists.
class clCarLamp {
public:
    static constexpr int BIKE_TYPES = 5;
    static constexpr int MODELS = 8;
    static constexpr int RECORDS = 21;
    static constexpr int FLARES = 6;
    static constexpr int BRAKE_GROUP = 5;
    // The brake lamps: two groups of five records from BRAKE_FIRST on.
    static constexpr int BRAKE_FIRST = 4;
    static constexpr int HEAD_LAMP = 14;
    static constexpr int FLARE_FIRST = 15;
    // Model indices of `CarLampModel`.
    enum emModel {
        MODEL_TAIL_1,
        MODEL_TAIL_2,
        MODEL_BRAKE_1,
        MODEL_BRAKE_2,
        MODEL_SIDE_A,
        MODEL_SIDE_B,
        MODEL_HEAD_LENS,
        MODEL_FLARE,
    };
    // How much a flare's visibility drops a frame: it fades out over 20 frames.
    static constexpr float FLARE_FADE_STEP = 0.05f;
    static constexpr float SCENE_FLARE_SCALE = 0.6f;

    struct stLampConstruct {
        const char* node;
        int model;
    };
    struct stLamp {
        nsSystem::nsMath::clMatrix44f matrix;
        int32_t model;
        bool draw;
    };

    static const char* const CarLampModel[BIKE_TYPES][MODELS];
    static const stLampConstruct LampConstructParam[RECORDS];
    static const char* const CarHeadName[BIKE_TYPES];
    static const float CarHeadScale[BIKE_TYPES][FLARES];
    static const float CarHeadAlpha[BIKE_TYPES][FLARES];
    static const float CarBrakeScale[BIKE_TYPES][BRAKE_GROUP];
    static const float CorrectBrakeLamp[BIKE_TYPES];
    // The node record `record` of bike type `bike` stands at.
    static const char* NodeName(int bike, int record);

    explicit clCarLamp(const stCarEffectorParam& param);
    virtual ~clCarLamp();
    clCarLamp(const clCarLamp&) = delete;
    clCarLamp& operator=(const clCarLamp&) = delete;

    // On a change the brake lamps follow.
    virtual void setBrake(bool brake);
    // False hides the lamps, their trails and the head light.
    virtual void setDrawFlag(bool draw);
    virtual void setFirstView(bool firstView) { m_first_view = firstView; }
    // The bike's drawn lean, which turns the head light.
    virtual void setRoll(float roll);
    // Whether the lamp trails scale with the distance to the camera.
    virtual void setUseScalingBrake(bool use);
    // Places every lamp at its node on the bike as it is drawn now, and the head light.
    virtual void update();
    // The lamps facing the camera the model-view holds, the flares, then the trails.
    virtual void draw();

    const stLamp& getLamp(int record) const { return m_lamps[static_cast<std::size_t>(record)]; }
    bool hasNode(int record) const { return m_nodes[static_cast<std::size_t>(record)] != nullptr; }
    float getFlareFade() const { return m_flare_fade; }
    const clCarHeadLight* getHeadLight() const { return m_head_light.get(); }
    const clCarLampTail* getLampTail() const { return m_lamp_tail.get(); }
    // How much of the brake-lamp-1 glow shows from a camera whose Z axis lies at `h`
    // against the bike's heading reversed: all from behind, none from the front.
    static float RearVisibility(float h);
    // The brake lamp of `record` as drawn: facing the camera, scaled as the record is.
    nsSystem::nsMath::clMatrix44f brakeMatrix(int record, float visibility) const;

protected:
    // A stand-in that loads and draws nothing, for tests of the lamp's users.
    clCarLamp();

private:
    void placeRecords_(const nsSystem::nsMath::clMatrix44f& model, const nsSystem::nsMath::clMatrix44f* handle);
    void placeBrakeLamps_();
    void placeHeadLight_(const nsSystem::nsMath::clMatrix44f& model, const nsSystem::nsMath::clMatrix44f* handle);
    void faceScooterLamps_(const nsSystem::nsMath::clMatrix44f& model);
    void drawLamps_(float rearVisibility);
    void drawFlares_();
    int bike_() const;

    const stCarEffectorParam* m_param = nullptr;
    std::vector<std::unique_ptr<clDrawObject>> m_objects;
    std::array<clDrawNode*, RECORDS> m_nodes{};
    std::array<stLamp, RECORDS> m_lamps{};
    std::unique_ptr<clCarHeadLight> m_head_light;
    bool m_brake = false;
    bool m_draw = true;
    bool m_first_view = false;
    float m_flare_fade = 0.0f;
    std::unique_ptr<clCarLampTail> m_lamp_tail;
    std::unique_ptr<clShader> m_shader;
    // The camera-facing turn of the last draw (the view's rotation turned back).
    nsSystem::nsMath::clMatrix44f m_facing = nsSystem::nsMath::clMatrix44f::identity();
};

// The matrix of a head-light flare at `lamp`, scaled by `scale`, seen from the current
// model-view, projection and viewport: kept at the lamp's place on the screen but about
// 5 units nearer the camera, rolled with its place on the screen and facing the
// camera. `fade` (when given) receives how much shows, 0..1: none from behind the lamp
// or with the lamp off the screen.
nsSystem::nsMath::clMatrix44f GetHeadLightMatrix(const nsSystem::nsMath::clMatrix44f& lamp, float scale, float* fade);
