#pragma once

#include <array>

#include "effect/clCarLampTail.h"

class clCarBrakeTail;
class clCarBrakeTailManager;

// The player's tail and side lamps as brake trails, which read the lamps' matrices
// each time they draw. Deleted before the effect manager, it withdraws them.
class clPlayerCarLampTail final : public clCarLampTail {
public:
    using clCarLampTail::clCarLampTail;
    ~clPlayerCarLampTail() override;

    void init(std::vector<clDrawObject*>& models) override;
    void setDrawFlag(bool draw) override;

    const clCarBrakeTail* getTrail(int index) const { return m_trails[static_cast<std::size_t>(index)]; }

private:
    static constexpr int BRAKE_TRAILED = 3;

    clCarBrakeTailManager* m_manager = nullptr;
    std::array<clCarBrakeTail*, BRAKE_TRAILED> m_trails{};
};
