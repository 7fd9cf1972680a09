#pragma once

#include "common/gl/GLInclude.h"
#include "common/math/clMatrix44f.h"
#include "common/math/stVector3.h"

// The part of the screen a light can touch, so that a full-screen pass that lays the
// light over the picture spends its fill on those pixels alone. Areas are in 0..1 of
// the screen's width and height from its bottom left, as a full-screen quad's texture
// coordinates run.
namespace nsScreenArea {

struct stArea {
    float left;
    float bottom;
    float right;
    float top;

    bool isEmpty() const { return right <= left || top <= bottom; }
};

// A box of pixels of the bound target, as glScissor takes it.
struct stBox {
    GLint x;
    GLint y;
    GLsizei width;
    GLsizei height;
};

stArea None();
stArea Whole();
stArea Union(const stArea& a, const stArea& b);

// What the camera `viewProjection` (world to clip) shows of the light that `projector`
// throws within `reach` of `source`. The projector takes a world point to (u·w, v·w, ·,
// w) with (u, v) in 0..1 inside its picture and w > 0 ahead of it. The bound is the
// projector's pyramid cut where w can reach no further; the whole screen when part of
// that lies behind the camera or the projector has no apex, none when the light cannot
// reach ahead of the projector.
stArea OfProjector(const nsSystem::nsMath::clMatrix44f& projector, const stVector3& source, float reach,
                   const nsSystem::nsMath::clMatrix44f& viewProjection);

// The camera of the software matrix stack: projection × model-view.
nsSystem::nsMath::clMatrix44f CurrentViewProjection();

// The area as a box of the bound viewport in pixels, widened by `marginX` and `marginY`
// (0..1 of the screen) on each side and cut to the viewport.
stBox InViewport(const stArea& area, float marginX, float marginY);

}  // namespace nsScreenArea
