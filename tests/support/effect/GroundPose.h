#pragma once

#include <cmath>

#include "common/math/clMatrix44f.h"

// An upright pose standing at (x, 0, z) whose third axis (a vehicle's heading) points
// `degrees` from +z towards +x; its first axis is then (cos, 0, −sin).
inline nsSystem::nsMath::clMatrix44f GroundPose(float x, float z, float degrees)
{
    const float a = degrees * 3.14159265f / 180.0f;
    nsSystem::nsMath::clMatrix44f pose = nsSystem::nsMath::clMatrix44f::identity();
    pose.m[0] = std::cos(a);
    pose.m[2] = -std::sin(a);
    pose.m[8] = std::sin(a);
    pose.m[10] = std::cos(a);
    pose.m[12] = x;
    pose.m[14] = z;
    return pose;
}

// An unturned pose at (x, y, z).
inline nsSystem::nsMath::clMatrix44f PoseAt(float x, float y, float z)
{
    nsSystem::nsMath::clMatrix44f pose = GroundPose(x, z, 0.0f);
    pose.m[13] = y;
    return pose;
}
