/*
 * Creates off-screen GL render targets from a fixed table of descriptions and tracks which one is
 * being drawn into. The manager fills one slot per table row, and handles copy the GL names out of
 * a built slot, so a row must be built before a handle on it is made. Bound targets form a linked
 * list: a static pointer names the top one, and each target keeps its predecessor and the viewport
 * it replaced. Nested bindings must therefore be undone in reverse order. A double-buffered target
 * changes sets only while unbound, which keeps the framebuffer name used at bind valid until
 * unbind.
 */
#include "common/fbo.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/system/clLog.h"

namespace {

constexpr int HALF_W = static_cast<int>(DRAW_SCREEN_W * 0.5f);
constexpr int HALF_H = static_cast<int>(DRAW_SCREEN_H * 0.5f);
// Indexed by attachment number; `setDrawBuffers` hands GL a pointer into this table, so `first` +
// `count` must not exceed 4.
const GLenum l_attachments[4] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT,
                                 GL_COLOR_ATTACHMENT3_EXT};

}  // namespace

// Rows are matched to emFrameBufferID by position alone, so a new id needs its row at the same
// place. The last four values of a row are depth, doubleBuffer, mipmap and extraColor: the fourth
// row, FBO_LIGHT_TAIL, has no depth, two sets, no mipmaps and one extra colour texture.
const stFrameBufferObjectParam FBOParam[FBO_MAX] = {
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGB, GL_RGB16F_ARB, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_HALF_FLOAT_ARB,
     true, true, false, 0},
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGB, GL_RGB8, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false,
     true, false, 0},
    {HALF_W, HALF_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, true, false, 0},
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false,
     true, false, 1},
    {HALF_W, HALF_H, GL_RGB, GL_RGB16F_ARB, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR,
     GL_HALF_FLOAT_ARB, false, true, false, 0},
    {HALF_W, HALF_H, GL_RGB, GL_RGB, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, true, false, 0},
    {320, 240, GL_RGB, GL_RGB, GL_CLAMP, GL_CLAMP, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, true,
     true, 0},
    {64, 64, GL_RGB, GL_RGB, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, true, false, 0},
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false,
     true, false, 2},
    {256, 128, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_NEAREST, GL_NEAREST, GL_UNSIGNED_BYTE, true, false, false, 0},
    {64, 64, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, true, true, false, 0},
    {64, 64, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, true, false, 0},
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false,
     false, false, 0},
    {SCREEN_W, SCREEN_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false, false,
     false, 0},
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, false,
     false, false, 0},
    {SCREEN_W, SCREEN_H, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, true, false,
     false, 0},
    {2048, 2048, GL_RGBA, GL_RGBA, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, true, false, false, 0},
    {HALF_W, HALF_H, GL_RGB, GL_RGB, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, true, true, false, 0},
    {DRAW_SCREEN_W, DRAW_SCREEN_H, GL_RGB, GL_RGB, GL_CLAMP, GL_CLAMP, GL_LINEAR, GL_LINEAR, GL_UNSIGNED_BYTE, true,
     true, false, 0},
};

// Top of the chain of bound targets, null when none is bound; the rest is reached through
// `m_previous`.
clFrameBufferObject* clFrameBufferObject::sm_Current = nullptr;

// Copies GL names once, so a later swap of the owner or of this handle does not affect the other.
// The manager's slot for `id` must already be built, as it is dereferenced without a test.
clFrameBufferObject::clFrameBufferObject(emFrameBufferID id) : m_shared(true)
{
    const clFrameBufferObject& owner = *clFrameBufferObjectManager::getInstance()->getFrameBuffer(id);
    m_param = owner.m_param;
    // With the owner's current set at 1, set 0 here copies from (1 + 0) % 2 = 1 and set 1 from (1
    // + 1) % 2 = 0.
    for (int set = 0; set < setCount_(); ++set) {
        // The owner's current set becomes this handle's set 0.
        const int from = owner.m_param.doubleBuffer ? (owner.m_current + set) % 2 : 0;
        m_frame_buffer[set] = owner.m_frame_buffer[from];
        m_color[set] = owner.m_color[from];
        m_depth[set] = owner.m_depth[from];
        std::copy(owner.m_extra[from], owner.m_extra[from] + MAX_EXTRA, m_extra[set]);
    }
}

// Generates the names for all sets first, then lets `createSet_` give them storage and attach
// them. Names of parts the target lacks stay 0.
clFrameBufferObject::clFrameBufferObject(const stFrameBufferObjectParam& param) : m_param(param)
{
    // `m_extra` has room for MAX_EXTRA names per set, so a request for 5 extras becomes 3 before
    // any loop or glGenTextures call uses it.
    m_param.extraColor = std::clamp(m_param.extraColor, 0, MAX_EXTRA);
    const int sets = setCount_();
    glGenFramebuffersEXT(sets, m_frame_buffer);
    glGenTextures(sets, m_color);
    if (m_param.depth) {
        glGenTextures(sets, m_depth);
    }
    for (int set = 0; set < sets; ++set) {
        if (m_param.extraColor > 0) {
            glGenTextures(m_param.extraColor, m_extra[set]);
        }
    }
    for (int set = 0; set < sets; ++set) {
        createSet_(set);
    }
}

void clFrameBufferObject::initColorTexture_(GLuint texture)
{
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_param.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_param.wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_param.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_param.magFilter));
    // The null pointer allocates storage without defining its contents; `createSet_` does its
    // first clear afterwards.
    glTexImage2D(GL_TEXTURE_2D, 0, m_param.internalFormat, m_param.width, m_param.height, 0, m_param.format,
                 m_param.type, nullptr);
    // Allocates the smaller levels, without which a texture with a mipmapping minification filter
    // is incomplete and cannot be sampled properly. Only level 0 is attached to the framebuffer,
    // so drawing does not update the others.
    if (m_param.mipmap) {
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    }
}

void clFrameBufferObject::initDepthTexture_(GLuint texture)
{
    glpackBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_param.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_param.wrapT));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, m_param.width, m_param.height, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
}

// Builds one set completely: textures, attachments, completeness check, first clear. It leaves
// framebuffer 0 bound rather than restoring an earlier binding.
void clFrameBufferObject::createSet_(int set)
{
    initColorTexture_(m_color[set]);
    for (int i = 0; i < m_param.extraColor; ++i) {
        initColorTexture_(m_extra[set][i]);
    }
    if (m_param.depth) {
        initDepthTexture_(m_depth[set]);
    }
    glpackBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_frame_buffer[set]);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, m_color[set], 0);
    // Without a depth texture the name is 0, which simply leaves the depth attachment empty.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, m_depth[set], 0);
    for (int i = 0; i < m_param.extraColor; ++i) {
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT1_EXT + i, GL_TEXTURE_2D, m_extra[set][i], 0);
    }
    if (checkError()) {
        Log() << "clFrameBufferObject Error Exit - " << "common/fbo.cpp" << ". " << __LINE__ << '\n';
        const char* sdlError = SDL_GetError();
        if (sdlError != nullptr && sdlError[0] != '\0') {
            Log() << "SDL_ERROR : " << sdlError << '\n';
        }
        std::exit(1);
    }
    // These clear values are GL context state and remain set after the target is built.
    glClearDepth(1.0);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | (m_param.depth ? GL_DEPTH_BUFFER_BIT : 0));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

// Leaving the chain comes first because it may still need this target's saved viewport and
// predecessor. A handle stops there, since the names belong to the manager's target.
clFrameBufferObject::~clFrameBufferObject()
{
    leaveChain_();
    if (m_shared) {
        return;
    }
    const int sets = setCount_();
    glDeleteFramebuffersEXT(sets, m_frame_buffer);
    glpackDeleteTextures(sets, m_color);
    if (m_param.depth) {
        glpackDeleteTextures(sets, m_depth);
    }
    for (int set = 0; set < sets; ++set) {
        if (m_param.extraColor > 0) {
            glpackDeleteTextures(m_param.extraColor, m_extra[set]);
        }
    }
}

// Binding a target that is already bound does nothing, even if another was bound on top of it
// since, because a target has only one `m_previous` and one saved viewport.
void clFrameBufferObject::bind()
{
    if (m_bound) {
        return;
    }
    m_bound = true;
    m_previous = sm_Current;
    sm_Current = this;
    // The viewport must be read before the glViewport call below replaces it, as `unbind` restores
    // exactly these four values.
    glGetIntegerv(GL_VIEWPORT, m_viewport);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, m_frame_buffer[m_current]);
    glViewport(0, 0, m_param.width, m_param.height);
}

// Expects this target to be the top of the chain, because it makes its own predecessor current
// without looking at what was bound after it.
void clFrameBufferObject::unbind()
{
    if (!m_bound) {
        return;
    }
    sm_Current = m_previous;
    m_bound = false;
    // The predecessor could not swap while bound, so its current set is still the one it was bound
    // with. With no predecessor, drawing returns to framebuffer 0.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sm_Current != nullptr ? sm_Current->getFrameBuffer() : 0);
    glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
}

// A target that goes while bound must not stay in the chain: the next bind would take it
// as the target to return to, and its unbind would bind a framebuffer name that is gone.
// On top it unbinds as usual; further down, the target bound after it returns to where
// it would have returned, with the viewport from before it.
void clFrameBufferObject::leaveChain_()
{
    if (!m_bound) {
        return;
    }
    if (sm_Current == this) {
        unbind();
        return;
    }
    // Example: A is bound, then B, then A is destroyed. B's predecessor becomes A's, and B takes
    // over the viewport saved before A, so unbinding B skips A. GL itself is not touched, as B is
    // still being drawn into.
    for (clFrameBufferObject* later = sm_Current; later != nullptr; later = later->m_previous) {
        if (later->m_previous == this) {
            later->m_previous = m_previous;
            std::copy(std::begin(m_viewport), std::end(m_viewport), later->m_viewport);
            break;
        }
    }
    m_bound = false;
}

// If this target is not bound, this is just a bind of `other`. `other` should not be bound
// already, since its `bind` would then return at once.
void clFrameBufferObject::change(clFrameBufferObject* other)
{
    if (other == nullptr) {
        unbind();
        return;
    }
    // Restoring the viewport first makes `other` save the one from before this target, not this
    // target's own size. The framebuffer is not rebound here because `other->bind()` does so next.
    if (m_bound) {
        sm_Current = m_previous;
        m_bound = false;
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    }
    other->bind();
}

// Refused while bound, since `m_current` must keep naming the framebuffer that GL is drawing into.
// The index alternates 0, 1, 0; a single-buffered target stays at 0.
void clFrameBufferObject::swap()
{
    if (m_param.doubleBuffer && !m_bound) {
        m_current = static_cast<unsigned char>(1 - m_current);
    }
}

// Meant for an unbound target, as the closing `unbind` would also end a binding the caller held.
void clFrameBufferObject::clearCurrentSet_()
{
    bind();
    // glClear reaches only the selected draw buffers, so the extra colour textures must be
    // selected to be cleared too. The clear values are whatever GL currently holds.
    setupDrawBuffers();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clearDrawBuffers();
    unbind();
}

// The second swap brings back the set that was current at the start.
void clFrameBufferObject::clearBuffer()
{
    clearCurrentSet_();
    if (m_param.doubleBuffer) {
        swap();
        clearCurrentSet_();
        swap();
    }
}

void clFrameBufferObject::setDrawBuffer(int index) { glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT + index); }

// With `first` 1 and `count` 2, outputs 0 and 1 go to attachments 1 and 2. The selection is stored
// in the framebuffer bound at the time, so bind the target first.
void clFrameBufferObject::setDrawBuffers(int first, int count) { glDrawBuffers(count, l_attachments + first); }

int clFrameBufferObject::setupDrawBuffers()
{
    const int count = std::min(m_param.extraColor + 1, 4);
    setDrawBuffers(0, count);
    return count;
}

void clFrameBufferObject::clearDrawBuffers() { glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT); }

// The check runs while the target is still bound, so that it examines this target and
// not whichever framebuffer the unbind returns to.
void clFrameBufferObject::attachDepth(GLuint texture)
{
    bind();
    // `m_depth` is not changed: `getDepthTexture` keeps returning the target's own texture, and
    // `texture` remains the caller's to delete. Through a handle, this alters the framebuffer it
    // shares with the manager's target.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, texture, 0);
    const bool failed = checkError();
    unbind();
    if (failed) {
        std::exit(1);
    }
}

// A single-buffered or bound target cannot swap, so there the texture goes to the current set
// instead.
void clFrameBufferObject::attachBackDepth(GLuint texture)
{
    if (m_param.doubleBuffer && !m_bound) {
        swap();
        attachDepth(texture);
        swap();
    } else {
        attachDepth(texture);
    }
}

bool clFrameBufferObject::checkError()
{
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    const char* message = nullptr;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
        return false;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        message = "Error!  missing a required image/buffer attachment!";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        message = "Error!  has no images/buffers attached!\n";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        message = "Error!  has mismatched image/buffer dimensions!\n";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        message = "Error!  colorbuffer attachments have different types!\n";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        message = "Error!  trying to draw to non-attached color buffer!\n";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        message = "Error!  trying to read from a non-attached color buffer!\n";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        message = "Error!  format is not supported by current graphics card/driver!\n";
        break;
    default:
        message = "*UNKNOWN ERROR* reported from glCheckFramebufferStatusEXT()\n";
        break;
    }
    Log() << message << '\n';
    return true;
}

clFrameBufferObjectManager::clFrameBufferObjectManager(emBuild build) : m_targets(FBO_MAX)
{
    if (build == BUILD_ALL) {
        while (buildNext()) {
        }
    }
}

// An empty slot is the only record of progress, so calls can be spread over time and build in
// table order. A target that cannot be completed exits the process, so false means every slot is
// filled.
bool clFrameBufferObjectManager::buildNext()
{
    for (int id = 0; id < FBO_MAX; ++id) {
        if (m_targets[id] == nullptr) {
            m_targets[id] = std::make_unique<clFrameBufferObject>(FBOParam[id]);
            return true;
        }
    }
    return false;
}

clFrameBufferObjectManager::~clFrameBufferObjectManager()
{
    // Clearing here destroys the targets before the members' own destruction begins, while
    // `m_registration` still exists. The GL context must still be alive, and names copied into
    // handles are invalid afterwards.
    m_targets.clear();
}
