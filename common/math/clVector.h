/*
 * Plain float vectors of two to four components, zero by default, whose names are also lifted into
 * the global namespace.
 */
#pragma once

namespace nsSystem::nsMath {

struct clVector2f {
    float x = 0.0f;
    float y = 0.0f;
};

struct clVector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct clVector4f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

}  // namespace nsSystem::nsMath

using nsSystem::nsMath::clVector2f;
using nsSystem::nsMath::clVector3f;
using nsSystem::nsMath::clVector4f;
