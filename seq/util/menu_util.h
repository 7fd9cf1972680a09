#pragma once

#include <memory>

#include "common/fbo.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/math/clMatrix44f.h"

class clDrawObject;
class clShader;

// A part of a target, in 0..1 of its width and height from its lower left corner.
struct stMenu3DRegion {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 1.0f;
    float y1 = 1.0f;
};

// The bounds of a model's vertices in its object space, every node at rest.
struct stMenu3DBox {
    float min[3] = {};
    float max[3] = {};
    bool empty = true;
};

// The set-up shared by the menu screens that show a lit 3D object over their 2D layout.
namespace nsMenuUtil {

// The common script of every menu 3D scene; a screen's own script runs after it in the
// same state, so the screen's functions replace the common ones.
inline constexpr const char* CommonLuaFile = "data/lua/menu/menu_common.lua";

// Reads the common script and the screen's `path` and sets lights 0 to 3 of light
// group `group` (a group above 2 sets the current group instead) and switches them and
// the group on; then, when given, the view (field of view, frustum, the screen point
// its centre falls on) and the view matrix (the camera's look-at). A script that fails
// to load or run changes nothing and is reported. Main thread.
void Setup3DParam(const char* path, enLightGroupID group, clMMVIEW* view, nsSystem::nsMath::clMatrix44f* matrix);
// Switches group `group` and its lights 0 to 3 off; the current group stays current.
void Clear3DParam(enLightGroupID group);

// The matrix gluLookAt builds; a zero-length direction is left unscaled, so an eye on
// its target gives a matrix of zeros with element 15 at 1.
nsSystem::nsMath::clMatrix44f LookAt(const float eye[3], const float target[3]);

// The bounds of every mesh of `object` (an empty box for an empty object).
stMenu3DBox ModelBox(const clDrawObject& object);
// The part of the viewport `box` covers under the current projection and modelview: the
// whole viewport when the box reaches behind the eye, none (a zero-size part) when the
// box is empty.
stMenu3DRegion ViewportRegion(const stMenu3DBox& box);

}  // namespace nsMenuUtil

// The base of a screen's 3D preview: its view, the view matrix multiplied on after the
// view is set up, and the light group its lights were set in, which it switches off
// again when it goes.
class clMenu3DBase {
public:
    clMenu3DBase(const clMMVIEW& view, enLightGroupID group) : m_view(view), m_group(group) {}
    virtual ~clMenu3DBase() { nsMenuUtil::Clear3DParam(m_group); }
    clMenu3DBase(const clMenu3DBase&) = delete;
    clMenu3DBase& operator=(const clMenu3DBase&) = delete;

    clMMVIEW m_view;
    nsSystem::nsMath::clMatrix44f m_view_matrix = nsSystem::nsMath::clMatrix44f::identity();
    enLightGroupID m_group;
};

// An off-screen target through which a preview is drawn: `bind` redirects drawing into
// it, cleared; `unbind` returns to the target bound before and lays the picture over
// it with the alpha `m_alpha` (parts of the picture with alpha 0 leave it untouched).
// Drawing may only fall within `m_region` (of the target, and of the viewport it is laid
// over): clearing, filtering and laying are kept to that part, widened by what the
// filter reaches, so a small preview costs the pixels it covers, not the whole target;
// outside it the picture would have alpha 0 anyway. Main thread.
class clMenu3DBuffer {
public:
    explicit clMenu3DBuffer(emFrameBufferID id) : m_frame_buffer(id) {}
    virtual ~clMenu3DBuffer() = default;
    clMenu3DBuffer(const clMenu3DBuffer&) = delete;
    clMenu3DBuffer& operator=(const clMenu3DBuffer&) = delete;

    virtual void bind();
    virtual void unbind();

    clFrameBufferObject m_frame_buffer;
    float m_alpha = 0.0f;
    stMenu3DRegion m_region;

protected:
    // Limits drawing to `m_region` of the bound viewport, widened by `margin` texels
    // of this target on every side.
    void scissor_(float margin) const;
};

// The supersampled target: the picture drawn at the buffer's size is filtered down
// onto the screen in two four-tap passes, across into a second target of the same
// size, then down onto the target bound before.
class clMenu3DBufferMS : public clMenu3DBuffer {
public:
    explicit clMenu3DBufferMS(emFrameBufferID id);
    ~clMenu3DBufferMS() override;

    void unbind() override;

    std::unique_ptr<clShader> m_vertical;
    std::unique_ptr<clShader> m_horizontal;
    std::unique_ptr<clFrameBufferObject> m_across;
};
