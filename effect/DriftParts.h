#pragma once

#include <vector>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "effect/clDrift.h"

class clDrawPrimitiveVBO;

// What the drift's particle pools share: finding a free record, and placing a part so
// that it faces the camera.
namespace nsDriftParts {

// The first free record, or -1 when every record is live.
int FirstFree(const std::vector<clDrift::stParticle>& pool);
int CountLive(const std::vector<clDrift::stParticle>& pool);
float Rand(float min, float max);
// The current modelview's rotation undone: what turns a part to face the camera.
nsSystem::nsMath::clMatrix44f FacingCamera();
// A part at `position`, facing the camera, turned `rotation` degrees about the view axis
// and scaled.
nsSystem::nsMath::clMatrix44f Billboard(const nsSystem::nsMath::clMatrix44f& facing, const clVector3f& position,
                                        float rotation, const clVector3f& scale);
// The drift's sparks and trail hide their free records by a zero colour.
void HidePart(clDrawPrimitiveVBO& parts, int part);

}  // namespace nsDriftParts
