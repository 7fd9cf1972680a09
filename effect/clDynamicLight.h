#pragma once

#include <array>
#include <memory>
#include <vector>

#include "common/math/clVector.h"
#include "common/util/teBound.h"
#include "race/clEffCourseType.h"

// The course's fixed light points (street lamps and the like, the named nodes of a
// small model per course) and four alpha lights that fade in and out as points enter
// and leave the four nearest to a reference position. Built with the effect manager.
class clDynamicLight {
public:
    // A light point: position, then colour.
    struct stData {
        float x;
        float y;
        float z;
        float r;
        float g;
        float b;
    };
    using tIndex = teBound<int, 0, 4, 0>;
    static constexpr int ALPHA_LIGHTS = 4;
    static const char* const LightFile[clEffCourseType::NUM];

    // The points of the course's light file; none when it cannot be read.
    explicit clDynamicLight(const clEffCourseType& course);
    // A given set of points.
    explicit clDynamicLight(std::vector<stData> points);
    ~clDynamicLight();
    clDynamicLight(const clDynamicLight&) = delete;
    clDynamicLight& operator=(const clDynamicLight&) = delete;

    // The four nearest points (within 700 units) around `position`, then one fade step.
    void update(const clVector3f& position);
    // The alpha light's point (zeros while it is off or has none) and its strength.
    stData getAlphaLight(const tIndex& i, float* rate) const;
    bool isActiveAlphaLight(const tIndex& i) const;
    bool isDefaultAlphaLight(const tIndex& i) const;
    const stData& getData(const tIndex& i) const;
    int getIndex(const tIndex& i) const;
    stData getDataFromIndex(int index) const;
    int getPointCount() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
