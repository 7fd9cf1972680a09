#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/system/teSingleton.h"

// The render targets of the frame-buffer table.
enum emFrameBufferID {
    FBO_SEQUENCE = 0,
    FBO_MAIN_SCREEN,
    FBO_BRAKE_TAIL,
    FBO_LIGHT_TAIL,
    FBO_SCREEN_BLUR,
    FBO_HDR,
    FBO_HDR_DOWN,
    FBO_SMALL,
    FBO_EFFECT,
    FBO_BACK_MIRROR,
    FBO_BURNING_TURN_DEPTH,
    FBO_BURNING_TURN,
    FBO_GHOST,
    FBO_MASK,
    FBO_GAME_FLOW,
    FBO_SELECT,
    FBO_COURSE_SELECT,
    FBO_EFFECT_HALF,
    FBO_EFFECT_FULL,
    FBO_MAX,
};

// The description of a render target.
struct stFrameBufferObjectParam {
    int width;
    int height;
    GLenum format;
    GLint internalFormat;
    GLenum wrapS;
    GLenum wrapT;
    GLenum minFilter;
    GLenum magFilter;
    GLenum type;
    bool depth;
    bool doubleBuffer;
    bool mipmap;
    int extraColor;  // further colour attachments, 0 to 3
};

extern const stFrameBufferObjectParam FBOParam[FBO_MAX];

// An off-screen render target: a GL framebuffer object with a colour texture, an
// optional depth texture and up to three extra colour textures, and for a double-
// buffered target a second identical set, so that the previous picture stays readable
// while the next is drawn. Targets bind in a chain: unbinding one returns to the target
// that was bound before it, with its viewport.
//
// A target built from an id is a light handle on the manager's target: it shares the
// GL objects, never deletes them, and keeps its own binding state and current set.
class clFrameBufferObject {
public:
    static constexpr int MAX_EXTRA = 3;

    explicit clFrameBufferObject(emFrameBufferID id);
    // Creates GL objects of its own; a target that cannot be completed ends the process
    // with status 1.
    explicit clFrameBufferObject(const stFrameBufferObjectParam& param);
    // A target that is bound leaves the chain first, as if unbound.
    ~clFrameBufferObject();
    clFrameBufferObject(const clFrameBufferObject&) = delete;
    clFrameBufferObject& operator=(const clFrameBufferObject&) = delete;

    void bind();
    void unbind();
    // Puts `other` in this target's place in the chain; with null, unbinds.
    void change(clFrameBufferObject* other);
    // Flips the sets of a double-buffered target that is not bound.
    void swap();
    // Clears colour and depth of every set.
    void clearBuffer();
    void setDrawBuffer(int index);
    // Draws into the colour attachments `first` to `first` + `count` − 1 at once, a
    // fragment shader's output n into attachment `first` + n.
    void setDrawBuffers(int first, int count);
    // Draws into the colour attachments 0 to n − 1 at once; returns n.
    int setupDrawBuffers();
    void clearDrawBuffers();
    // Attaches `texture` as depth of the current set; a target that is then incomplete
    // ends the process with status 1.
    void attachDepth(GLuint texture);
    // The same on the other set of a double-buffered target that is not bound.
    void attachBackDepth(GLuint texture);
    // False when the framebuffer bound in GL is complete; otherwise prints why.
    static bool checkError();

    static clFrameBufferObject* getCurrent() { return sm_Current; }

    bool isShared() const { return m_shared; }
    bool isBound() const { return m_bound; }
    int getWidth() const { return m_param.width; }
    int getHeight() const { return m_param.height; }
    const stFrameBufferObjectParam& getParam() const { return m_param; }
    int getCurrentSet() const { return m_current; }
    clFrameBufferObject* getPrevious() const { return m_previous; }
    // The names of the current set (being drawn into) and of the other set (the
    // previous picture of a double-buffered target).
    GLuint getFrameBuffer() const { return m_frame_buffer[m_current]; }
    GLuint getTexture() const { return m_color[m_current]; }
    GLuint getBackTexture() const { return m_color[otherSet_()]; }
    GLuint getDepthTexture() const { return m_depth[m_current]; }
    GLuint getBackDepthTexture() const { return m_depth[otherSet_()]; }
    GLuint getExtraTexture(int index) const { return m_extra[m_current][index]; }
    // Colour target `index` of the current set: 0 the colour texture, 1 and up the extras.
    GLuint getColorTexture(int index) const { return index == 0 ? getTexture() : getExtraTexture(index - 1); }
    GLuint getBackExtraTexture(int index) const { return m_extra[otherSet_()][index]; }

private:
    int setCount_() const { return m_param.doubleBuffer ? 2 : 1; }
    int otherSet_() const { return m_param.doubleBuffer ? 1 - m_current : m_current; }
    void createSet_(int set);
    void initColorTexture_(GLuint texture);
    void initDepthTexture_(GLuint texture);
    void clearCurrentSet_();
    void leaveChain_();

    static clFrameBufferObject* sm_Current;

    bool m_shared = false;
    bool m_bound = false;
    stFrameBufferObjectParam m_param;
    unsigned char m_current = 0;
    GLuint m_frame_buffer[2] = {};
    GLuint m_color[2] = {};
    GLuint m_depth[2] = {};
    GLuint m_extra[2][MAX_EXTRA] = {};
    GLint m_viewport[4] = {};
    clFrameBufferObject* m_previous = nullptr;
};

// Builds every target of the table at start-up; they live until shut-down and are
// used through handles. Start-up builds them one at a time (BUILD_LATER, then
// `buildNext`) between the boot screen's frames, each taking long enough on a busy
// machine to still the screen; all are built before the graphic frame is made.
class clFrameBufferObjectManager {
public:
    enum emBuild { BUILD_ALL, BUILD_LATER };

    explicit clFrameBufferObjectManager(emBuild build = BUILD_ALL);
    ~clFrameBufferObjectManager();
    clFrameBufferObjectManager(const clFrameBufferObjectManager&) = delete;
    clFrameBufferObjectManager& operator=(const clFrameBufferObjectManager&) = delete;

    static clFrameBufferObjectManager* getInstance() { return teSingleton<clFrameBufferObjectManager>::getInstance(); }
    // Null until the target is built.
    clFrameBufferObject* getFrameBuffer(emFrameBufferID id) const { return m_targets[id].get(); }
    // Builds the first target of the table not built yet; false when all were.
    bool buildNext();

private:
    std::vector<std::unique_ptr<clFrameBufferObject>> m_targets;
    teSingletonRegistration<clFrameBufferObjectManager> m_registration{this};
};
