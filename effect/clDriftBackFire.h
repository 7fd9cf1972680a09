#pragma once

#include <array>
#include <memory>
#include <vector>

#include "effect/clDrift.h"

class clDrawNode;
class clDrawObject;
class clDrawPrimitives;
class clShader;

// The flare curves and muffler sizes of the back fire, by bike type.
namespace nsBackFire {

constexpr int BIKE_TYPES = 5;
constexpr int MUFFLERS = 4;
constexpr int SHIFT_UP_FRAMES = 12;
constexpr int AFTER_FIRE_FRAMES = 8;
constexpr int AFTER_FIRE_FRAMES_NK = 6;
extern const float ShiftupRate[SHIFT_UP_FRAMES];
// Big scooter, american and motard.
extern const float AfterFireRate[AFTER_FIRE_FRAMES];
// Naked and super sports.
extern const float AfterFireRateNK[AFTER_FIRE_FRAMES_NK];
extern const float MufflerScale[BIKE_TYPES][MUFFLERS];
extern const int ExstBaseMuffler[BIKE_TYPES];
extern const char* const ModelName;
extern const char* const ExstModelName[BIKE_TYPES];
extern const char* const MufflerNullName[MUFFLERS];

// The rate at `index` of the shift-up or after-fire curve of `bikeType`; false once
// the index is past the curve's end.
bool CurveRate(bool afterFire, int bikeType, int index, float* rate);
// The bike type clamped into the tables.
int TableType(int bikeType);
// The four muffler nodes of the bike's model, null where it has none.
std::array<const clDrawNode*, MUFFLERS> FindMufflers(const stCarEffectorParam& param);

}  // namespace nsBackFire

// The player's and a scene bike's back fire: particle flames at each muffler with an
// exhaust glow, along the shift-up or after-fire curve, or held full through a burst.
class clDrift::clBackFire {
public:
    static constexpr int PARTICLES = 40;
    // Flames a muffler throws a frame while the rate is up.
    static constexpr int FLAMES_A_FRAME = 2;

    explicit clBackFire(const stCarEffectorParam* param);
    ~clBackFire();
    clBackFire(const clBackFire&) = delete;
    clBackFire& operator=(const clBackFire&) = delete;

    // Ignored while the flare still burns.
    void setShiftUp();
    void setAfterFire();
    // Full until the boost ends.
    void burst();
    // The boost is over: the rate falls.
    void fade();
    void update();
    void draw();

    float getRate() const { return m_rate; }
    int getLive() const { return m_live; }

private:
    void start_(bool shiftUp);
    void followCurve_();
    void throwFlames_();
    void moveFlames_();
    void drawGlow_(const nsSystem::nsMath::clMatrix44f& bike);
    void drawFlames_(const nsSystem::nsMath::clMatrix44f& bike);

    const stCarEffectorParam* m_param;
    std::unique_ptr<clShader> m_shader;
    std::unique_ptr<clDrawPrimitives> m_flame;
    std::unique_ptr<clDrawObject> m_glow;
    std::array<const clDrawNode*, nsBackFire::MUFFLERS> m_mufflers{};
    std::array<std::vector<clDrift::stParticle>, nsBackFire::MUFFLERS> m_particles;
    int m_index = 0;
    float m_rate = 0.0f;
    float m_rate_change = 0.0f;
    bool m_shift_up = false;
    bool m_after_fire = false;
    int m_live = 0;
};
