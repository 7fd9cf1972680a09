#pragma once

#include <array>
#include <memory>

class clDrawObject;
class clLightTail;
class clLightTailManager;
struct stCarEffectorParam;

// A traffic car's tail lamps, shown only as lamp trails: one trail a car type, the one
// of the hub's car type lit while the lamps are shown, at the car as it is drawn. The
// car's effect hub owns it and keeps the construction record it reads. Deleted before
// the effect manager, it withdraws its trails.
class clOtherCarLamp {
public:
    static constexpr int CAR_TYPES = 4;
    static const char* const OtherCarLampModel[CAR_TYPES];

    explicit clOtherCarLamp(const stCarEffectorParam& param);
    virtual ~clOtherCarLamp();
    clOtherCarLamp(const clOtherCarLamp&) = delete;
    clOtherCarLamp& operator=(const clOtherCarLamp&) = delete;

    virtual void setDrawFlag(bool draw) { m_draw = draw; }
    virtual void update();
    // Nothing: the trail pass draws the lamps.
    virtual void draw() {}

    const clLightTail* getTrail(int type) const { return m_trails[static_cast<std::size_t>(type)]; }

protected:
    // A stand-in that loads and draws nothing, for tests of the lamp's users.
    clOtherCarLamp();

private:
    const stCarEffectorParam* m_param = nullptr;
    bool m_draw = true;
    std::array<std::unique_ptr<clDrawObject>, CAR_TYPES> m_models;
    std::array<clLightTail*, CAR_TYPES> m_trails{};
    clLightTailManager* m_manager = nullptr;
};
