/*
 * Collects sprite quads into a fixed pool of packets and draws them in batches through OpenGL.
 * Between begin and end, entry copies a sprite into a packet whose node moves from the free list
 * to the frame list; end may sort that list, and draw walks it, merging neighbours of equal state
 * into one draw buffer until the state changes or the buffer is full. The frame list survives
 * drawing and is emptied by the next begin. All managers share one environment, which holds the
 * shaders and remembers the GL state last set, so that flush_ can leave out repeated state
 * changes.
 */
#include "common/sprite/clSpriteManager.h"

#include <cstring>

#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "common/sprite/clImageResourceManager.h"

using nsSpriteManager::clSpriteEnvironmentManager;

namespace {

// The one environment and the number of managers that use it.
std::unique_ptr<clSpriteEnvironmentManager> l_environment;
int l_environment_users = 0;

constexpr int POSITION_BYTES = 48;  // four vertices of x, y, z
constexpr int UV_BYTES = 32;        // four vertices of u, v
// The size for a full batch: with eight quads, 640 bytes here and 896 with mask coordinates.
constexpr int PLAIN_BUFFER_BYTES = clSpriteManager::BATCH_QUADS * (POSITION_BYTES + UV_BYTES);
constexpr int MASK_BUFFER_BYTES = clSpriteManager::BATCH_QUADS * (POSITION_BYTES + 2 * UV_BYTES);

// The blend table: the source factor is always GL_SRC_ALPHA.
void ApplyBlendMode(int mode)
{
    // Modes 1 and 5 add the source, and mode 3 subtracts it from what is there: 0.8 under a source
    // of 0.5 at alpha 0.4 becomes 0.6. The remaining modes, 0, 2, 4 and 6 among them, blend by
    // ordinary alpha.
    glEnable(GL_BLEND);
    switch (mode) {
        case 1:
        case 5:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glBlendEquation(GL_FUNC_ADD);
            break;
        case 3:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            break;
        default:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glBlendEquation(GL_FUNC_ADD);
            break;
    }
}

// Settles the mode kept in the packet: −1 is replaced by a choice that depends on whether the
// image has alpha, and negation moves modes 0 and 1 up to 4 and 5 while 2 and above stay. Modes 0
// and 4 blend alike in ApplyBlendMode, but packets that carry them still do not share a batch.
int AutomaticBlendMode(int mode, bool alphaImage, bool negate)
{
    if (!negate) {
        if (mode == -1) {
            return alphaImage ? 0 : 2;
        }
        return mode;
    }
    switch (mode) {
        case -1:
            return alphaImage ? 4 : 6;
        case 0:
            return 4;
        case 1:
            return 5;
        default:
            return mode;
    }
}

// Under the sprite shaders a fragment's alpha is texel x modulate + offset (times the
// mask's alpha, never negative), and the alpha test keeps only alpha above zero, dropping
// the fragment before colour or depth is written. A packet whose modulate and offset
// alphas are both at most zero, or whose quad lies wholly beyond one edge of the 2D
// screen, therefore leaves every pixel as it was.
bool IsUnseen(const clSpriteManager::clPacket_& p)
{
    if (p.modulate[3] <= 0.0f && p.offset[3] <= 0.0f) {
        return true;
    }
    // Each flag survives only if all four corners lie beyond that same edge. A quad with corners
    // beyond different edges may still cross the screen, so it is kept, as is one that just
    // touches an edge.
    bool left = true;
    bool right = true;
    bool above = true;
    bool below = true;
    for (const float* v : p.vertex) {
        left = left && v[0] < 0.0f;
        right = right && v[0] > static_cast<float>(DRAW_2D_SCREEN_W);
        above = above && v[1] < 0.0f;
        below = below && v[1] > static_cast<float>(DRAW_2D_SCREEN_H);
    }
    return left || right || above || below;
}

// Reserves storage without filling it and leaves no array buffer bound. It needs a current GL
// context.
GLuint MakeVertexBuffer(int bytes)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return buffer;
}

}  // namespace

namespace nsSpriteManager {

clSpriteEnvironmentManager::clSpriteEnvironmentManager()
{
    // Without a shader manager both shaders stay null, and draw then uses the fixed pipeline.
    if (clShaderManager::getInstance() != nullptr) {
        m_sprite_shader = std::make_unique<clShader>(::SHADER_SPRITE);
        m_mask_shader = std::make_unique<clShader>(::SHADER_SPRITE_MASK);
    }
}

clSpriteEnvironmentManager::~clSpriteEnvironmentManager() = default;

void clSpriteEnvironmentManager::reset()
{
    // Other code may change GL between two draws, so the remembered state is forgotten at the
    // start of each. Packets hold 0 or 1 for the depth flags, so −1 makes the first batch set
    // both.
    m_current_shader = SHADER_NONE;
    for (int i = 0; i < 4; ++i) {
        m_modulate[i] = 1.0f;
        m_offset[i] = -1.0f;
    }
    m_image = -1;
    m_mask_image = -1;
    m_blend_mode = 7;  // no mode: the first batch always sets the blend
    m_depth_test = -1;
    m_depth_write = -1;
}

}  // namespace nsSpriteManager

// One batch of up to eight quads of equal state, with two vertex buffers: A for
// batches without a mask, B with the mask coordinates too. The buffers are made at the
// first draw, on the drawing thread: a list may be built on a sequence's thread, which
// has no GL context, and buffers asked for there would never exist.
class clSpriteManager::clDrawBuffer {
public:
    // ADD_ROOM and ADD_FULL both mean the quad was stored, the latter that it took the last place.
    // ADD_REFUSED means it was not stored and the caller must put it in another buffer.
    enum emAdd { ADD_ROOM, ADD_FULL, ADD_REFUSED };

    clDrawBuffer() = default;
    ~clDrawBuffer()
    {
        // The two buffers are made together, so m_plain stands for both. A batch that was never
        // drawn makes no GL call here.
        if (m_plain != 0) {
            glDeleteBuffers(1, &m_plain);
            glDeleteBuffers(1, &m_masked);
        }
    }
    // The object owns its GL buffer names; a copy would delete them a second time.
    clDrawBuffer(const clDrawBuffer&) = delete;
    clDrawBuffer& operator=(const clDrawBuffer&) = delete;

    emAdd add(const clPacket_& packet)
    {
        if (m_count >= BATCH_QUADS) {
            return ADD_REFUSED;
        }
        if (m_count == 0) {
            // The first quad sets the state that the later ones must match.
            m_state = packet;
        } else if (!sameState_(packet)) {
            return ADD_REFUSED;
        }
        for (int v = 0; v < 4; ++v) {
            const int at = m_count * 4 + v;
            std::memcpy(m_position[at], packet.vertex[v], sizeof(m_position[at]));
            m_uv[at][0] = packet.uv[v][0];
            // Turns v over, from counting down from the image's top to counting up from its
            // bottom: 0.25 becomes 0.75.
            m_uv[at][1] = 1.0f - packet.uv[v][1];
            m_mask_uv[at][0] = packet.maskUv[v][0];
            m_mask_uv[at][1] = 1.0f - packet.maskUv[v][1];
        }
        m_count += 1;
        return m_count == BATCH_QUADS ? ADD_FULL : ADD_ROOM;
    }

    int count() const { return m_count; }
    const clPacket_& state() const { return m_state; }
    // Forgets the quads, drawn or not: a batch that could not be drawn is dropped
    // rather than merged into a later frame's.
    void clear() { m_count = 0; }

    // Uploads the quads and draws them; returns the vertices drawn.
    int upload(bool masked)
    {
        // The blocks are packed for the quads present, not for a full batch. With three quads the
        // positions take bytes 0 to 143, the texture coordinates start at 144 and the mask
        // coordinates at 240, so the pointer offsets below must use the same count as the uploads.
        const int n = m_count;
        if (m_plain == 0) {
            m_plain = MakeVertexBuffer(PLAIN_BUFFER_BYTES);
            m_masked = MakeVertexBuffer(MASK_BUFFER_BYTES);
        }
        glBindBuffer(GL_ARRAY_BUFFER, masked ? m_masked : m_plain);
        glBufferSubData(GL_ARRAY_BUFFER, 0, POSITION_BYTES * n, m_position);
        glBufferSubData(GL_ARRAY_BUFFER, POSITION_BYTES * n, UV_BYTES * n, m_uv);
        if (masked) {
            glBufferSubData(GL_ARRAY_BUFFER, (POSITION_BYTES + UV_BYTES) * n, UV_BYTES * n, m_mask_uv);
        }
        // With an array buffer bound, the pointer arguments are byte offsets into it, so null
        // means its start.
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(static_cast<intptr_t>(POSITION_BYTES * n)));
        if (masked) {
            glClientActiveTexture(GL_TEXTURE1);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 0,
                              reinterpret_cast<const void*>(static_cast<intptr_t>((POSITION_BYTES + UV_BYTES) * n)));
        }
        glpackDrawArrays(GL_QUADS, 0, 4 * n);
        if (masked) {
            // Switches the second coordinate array off and goes back to unit 0; otherwise a
            // following batch without a mask would still read mask coordinates.
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glClientActiveTexture(GL_TEXTURE0);
        }
        return 4 * n;
    }

private:
    bool sameState_(const clPacket_& p) const
    {
        // The sort key is left out because it affects only the order, and just neighbours in that
        // order are merged.
        return p.image == m_state.image && p.mask == m_state.mask && p.depthTest == m_state.depthTest &&
               p.depthWrite == m_state.depthWrite && p.blendMode == m_state.blendMode && sameColours_(p);
    }
    // Exact float equality, so that 0 and −0 count as equal as GL would draw them.
    bool sameColours_(const clPacket_& p) const
    {
        for (int i = 0; i < 4; ++i) {
            if (p.modulate[i] != m_state.modulate[i] || p.offset[i] != m_state.offset[i]) {
                return false;
            }
        }
        return true;
    }

    // Quad q fills the vertices 4q to 4q + 3 in all three arrays, which are uploaded as they
    // stand.
    float m_position[BATCH_QUADS * 4][3] = {};
    float m_uv[BATCH_QUADS * 4][2] = {};
    float m_mask_uv[BATCH_QUADS * 4][2] = {};
    clPacket_ m_state;
    int m_count = 0;
    GLuint m_plain = 0;
    GLuint m_masked = 0;
};

// Shared by all managers and read when an entry is registered, not when it is drawn.
bool clSpriteManager::sm_neg = false;

clSpriteManager::clSpriteManager(int capacity)
    : m_capacity(capacity > 0 ? capacity : 0), m_nodes(m_capacity), m_packets(m_capacity)
{
    // Nodes point into m_packets, so neither vector may be resized after this. Sorting exchanges
    // these pointers, so a node does not keep the packet it got here.
    for (int i = 0; i < m_capacity; ++i) {
        m_nodes[i].packet = &m_packets[i];
        insertBefore_(&m_free.tail, &m_nodes[i]);
    }
    for (int i = 0; i < DRAW_BUFFER_COUNT; ++i) {
        m_draw_buffers.push_back(std::make_unique<clDrawBuffer>());
    }
    // The first manager creates the shared environment, and the destructor of the last one
    // destroys it.
    if (l_environment == nullptr) {
        l_environment = std::make_unique<clSpriteEnvironmentManager>();
        l_environment->m_use_shaders = true;
    }
    l_environment_users += 1;
}

clSpriteManager::~clSpriteManager()
{
    l_environment_users -= 1;
    if (l_environment_users == 0) {
        // The remembered mask image tells that texture unit 1 was used, so the unit is switched
        // off before the environment goes.
        if (l_environment->m_use_shaders && l_environment->m_mask_image > 0) {
            glpackActiveTexture(GL_TEXTURE1);
            glDisable(GL_TEXTURE_2D);
            glpackActiveTexture(GL_TEXTURE0);
        }
        // Destroys the environment itself, unlike the reset call in draw, which goes through the
        // pointer and only clears the remembered state.
        l_environment.reset();
    }
}

// The node must be in a list. The head and tail are sentinels, so both neighbours exist even when
// it is the sole entry.
void clSpriteManager::unlink_(stNode* node)
{
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
}

// Passing the tail sentinel appends to a list, and passing head.next puts the node at its front.
void clSpriteManager::insertBefore_(stNode* at, stNode* node)
{
    node->prev = at->prev;
    node->next = at;
    at->prev->next = node;
    at->prev = node;
}

bool clSpriteManager::begin()
{
    // A second begin without an end is refused, so it cannot discard the entries registered so
    // far.
    if (m_registering) {
        return false;
    }
    m_registering = true;
    // Last frame's packets are released here and not after drawing, so the same list can be drawn
    // again until the next begin.
    freeDrawEntry();
    return true;
}

void clSpriteManager::freeDrawEntry()
{
    while (!m_frame.empty()) {
        stNode* node = m_frame.head.next;
        unlink_(node);
        insertBefore_(&m_free.tail, node);
    }
}

std::vector<clSpriteManager::clPacket_> clSpriteManager::getFramePackets() const
{
    // Copies the packets in drawing order, so the result stays valid when the list is reused.
    std::vector<clPacket_> packets;
    for (const stNode* node = m_frame.head.next; node != &m_frame.tail; node = node->next) {
        packets.push_back(*node->packet);
    }
    return packets;
}

bool clSpriteManager::entry(clSpriteRootEntry& entry)
{
    if (!m_registering) {
        return false;
    }
    return register_(entry, false);
}

// Unlike entry, this also works outside begin and end. The quad goes to the front of the list and
// so is drawn before those already there, unless a later sort moves it.
bool clSpriteManager::entryAfter(clSpriteRootEntry& entry) { return register_(entry, true); }

bool clSpriteManager::register_(clSpriteRootEntry& entry, bool atFront)
{
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    // Both checks come before a node is taken, so a refused entry leaves the lists unchanged. A
    // full pool refuses further sprites rather than growing.
    if (images == nullptr || m_free.empty()) {
        return false;
    }
    stNode* node = m_free.tail.prev;
    unlink_(node);
    // Vertices are computed once per entry object. A caller that moves an entry and registers it
    // again must clear m_applied, or the old corners are used.
    if (!entry.m_applied) {
        entry.applyUser();
        entry.m_applied = true;
    }
    clPacket_& packet = *node->packet;
    packet.image = entry.m_image_id;
    packet.mask = entry.m_mask_image_id;
    packet.blendMode = AutomaticBlendMode(entry.m_blend_mode, images->isAlpha(entry.m_image_id), sm_neg);
    const float* scale = images->getNormalizeSize(entry.m_image_id);
    const float* maskScale = entry.m_mask_image_id > 0 ? images->getNormalizeSize(entry.m_mask_image_id) : nullptr;
    for (int v = 0; v < 4; ++v) {
        // Scales coordinates given as fractions of the image by the factor from the image manager:
        // 0.5 with a factor of 0.75 becomes 0.375. Without a factor they stay as they are.
        packet.uv[v][0] = entry.m_texture.point[v].x * (scale != nullptr ? scale[0] : 1.0f);
        packet.uv[v][1] = entry.m_texture.point[v].y * (scale != nullptr ? scale[1] : 1.0f);
        packet.maskUv[v][0] = entry.m_mask.point[v].x * (maskScale != nullptr ? maskScale[0] : 1.0f);
        packet.maskUv[v][1] = entry.m_mask.point[v].y * (maskScale != nullptr ? maskScale[1] : 1.0f);
    }
    std::memcpy(packet.modulate, entry.m_modulate, sizeof(packet.modulate));
    std::memcpy(packet.offset, entry.m_offset, sizeof(packet.offset));
    packet.depthTest = entry.m_depth_test ? 1 : 0;
    packet.depthWrite = entry.m_depth_write ? 1 : 0;
    std::memcpy(packet.vertex, entry.m_vertex, sizeof(packet.vertex));
    packet.sortKey = entry.m_sort_key;
    insertBefore_(atFront ? m_frame.head.next : &m_frame.tail, node);
    return true;
}

bool clSpriteManager::end()
{
    if (!m_registering) {
        return false;
    }
    // Must be cleared before sorting, because sort refuses to run while registering.
    m_registering = false;
    return m_sort ? sort() : true;
}

// A selection sort that exchanges packets between list positions: lower keys first,
// and equal keys keep their order unless an exchange moves one of them. A list already
// in order (a HUD's, all on one key) makes no exchange, so it is left as it is without
// the quadratic scan.
bool clSpriteManager::sort()
{
    if (m_registering) {
        return false;
    }
    if (isOrdered_()) {
        return true;
    }
    // Packet pointers change places while the nodes stay linked, so the loop's own positions
    // remain valid. Keys A2, B2, C1 become C1, B2, A2: the exchange carries A behind its equal B.
    for (stNode* at = m_frame.head.next; at != &m_frame.tail && at->next != &m_frame.tail; at = at->next) {
        stNode* least = nullptr;
        float minimum = at->packet->sortKey;
        for (stNode* later = at->next; later != &m_frame.tail; later = later->next) {
            if (later->packet->sortKey < minimum) {
                minimum = later->packet->sortKey;
                least = later;
            }
        }
        if (least != nullptr) {
            clPacket_* packet = at->packet;
            at->packet = least->packet;
            least->packet = packet;
        }
    }
    return true;
}

bool clSpriteManager::isOrdered_() const
{
    // One pass over neighbouring pairs; an empty list or a single entry counts as ordered.
    for (const stNode* at = m_frame.head.next; at != &m_frame.tail && at->next != &m_frame.tail; at = at->next) {
        // Written so that a key that is not a number counts as out of order.
        if (!(at->next->packet->sortKey >= at->packet->sortKey)) {
            return false;
        }
    }
    return true;
}

bool clSpriteManager::setNegate(bool on)
{
    // The old value is returned so that the caller can put it back. Entries already registered
    // keep the blend mode chosen for them.
    const bool previous = sm_neg;
    sm_neg = on;
    return previous;
}

bool clSpriteManager::loadScene(int scene)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return false;
    }
    images->loadScene(scene, false);
    // True says only that an image manager was there to take the request.
    return true;
}

bool clSpriteManager::freeScene(int scene)
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (images == nullptr) {
        return false;
    }
    // As in loadScene, the result tells of the manager's presence and not of the outcome.
    images->freeScene(scene, true);
    return true;
}

int clSpriteManager::draw()
{
    m_stats = stDrawStats{};
    // An empty list returns 1 before any GL call; a list that was walked returns 0.
    if (m_frame.empty()) {
        return 1;
    }
    l_environment->reset();
    // A program bound by the caller stays in charge, so the sprite shaders are used only when
    // there is none and they exist.
    l_environment->m_use_shaders = !clDrawManager::isCallerProgramBound() && l_environment->m_sprite_shader != nullptr;
    setupState_();
    // Only the sprite shaders' alpha and transform are known; a program bound by the
    // caller may draw anything.
    const bool skipUnseen = m_skip_unseen && l_environment->m_use_shaders;
    for (stNode* node = m_frame.head.next; node != &m_frame.tail; node = node->next) {
        // Skipping before the packet reaches a buffer lets the visible neighbours on either side
        // still share a batch.
        if (skipUnseen && IsUnseen(*node->packet)) {
            m_stats.skipped += 1;
            continue;
        }
        clDrawBuffer* buffer = m_draw_buffers[m_ring].get();
        const clDrawBuffer::emAdd added = buffer->add(*node->packet);
        if (added == clDrawBuffer::ADD_ROOM) {
            continue;
        }
        // Reached when the buffer is full or has refused the packet. Ten quads of equal state make
        // one batch of eight here and one of two after the loop.
        flush_(*buffer);
        m_ring = (m_ring + 1) % DRAW_BUFFER_COUNT;
        if (added == clDrawBuffer::ADD_REFUSED) {
            // flush_ empties a buffer on each of its paths, so the next one in the ring is empty
            // and accepts the refused packet.
            m_draw_buffers[m_ring]->add(*node->packet);
        }
    }
    // Draws what is left over; an empty buffer returns at once.
    flush_(*m_draw_buffers[m_ring]);
    m_ring = (m_ring + 1) % DRAW_BUFFER_COUNT;
    restoreState_();
    return 0;
}

void clSpriteManager::setupState_()
{
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackLoadIdentity();
    // Bottom is given as the screen height and top as 0, so y grows downwards like the sprite
    // vertices.
    glpackOrtho(0.0, DRAW_2D_SCREEN_W, DRAW_2D_SCREEN_H, 0.0, -0.1, 100.0);
    glpackActiveTexture(GL_TEXTURE0);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    glpackLoadIdentity();
    // Saves the depth test and depth mask, which flush_ changes per batch; restoreState_ brings
    // them back with glPopAttrib.
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glShadeModel(GL_FLAT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_ALPHA_TEST);
    // Drops fragments whose alpha is not above zero. IsUnseen relies on this test, so the two must
    // change together.
    glAlphaFunc(GL_GREATER, 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    // With the colour array off, the colour set by glColor4f holds for the whole batch.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void clSpriteManager::restoreState_()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // These four go to fixed values, not to what the caller had before: blending and texturing
    // off, culling and lighting on.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    glPopAttrib();
    // Unbinds only a program that flush_ itself bound, so one bound by the caller is left alone.
    if (l_environment->m_use_shaders && l_environment->m_current_shader != clSpriteEnvironmentManager::SHADER_NONE) {
        glpackUseProgram(0);
        l_environment->m_current_shader = clSpriteEnvironmentManager::SHADER_NONE;
    }
}

namespace {

// Binds the image of `id` on the active unit, loading it when needed; false when it
// has no texture.
bool BindImage(clImageResourceManager& images, int id)
{
    // The caller must select the texture unit first, since both the enable and the bind act on the
    // active one.
    if (!images.isLive(id)) {
        if (!images.load(id, false)) {
            return false;
        }
        glEnable(GL_TEXTURE_2D);
    }
    const int handle = images.getTextureHandle(id);
    if (handle < 1) {
        return false;
    }
    glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(handle));
    return true;
}

}  // namespace

void clSpriteManager::flush_(clDrawBuffer& buffer)
{
    if (buffer.count() <= 0) {
        return;
    }
    clSpriteEnvironmentManager& env = *l_environment;
    // A reference into the buffer: clearing resets just the quad count, so the state can be read
    // until a new first quad is added.
    const clPacket_& state = buffer.state();
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (env.m_depth_test != state.depthTest) {
        env.m_depth_test = state.depthTest;
        state.depthTest == 1 ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    }
    if (env.m_depth_write != state.depthWrite) {
        env.m_depth_write = state.depthWrite;
        glpackDepthMask(state.depthWrite == 1 ? GL_TRUE : GL_FALSE);
    }
    if (env.m_blend_mode != state.blendMode) {
        ApplyBlendMode(state.blendMode);
        env.m_blend_mode = state.blendMode;
    }
    if (env.m_image != state.image) {
        if (images == nullptr || !BindImage(*images, state.image)) {
            buffer.clear();
            return;
        }
        // Remembered only after a successful bind, so a failed image is tried again by the next
        // batch that needs it. The failed batch itself is dropped.
        env.m_image = state.image;
    }
    const bool masked = state.mask >= 1;
    if (env.m_mask_image != (masked ? state.mask : -1)) {
        if (!masked) {
            env.m_mask_image = -1;
        } else {
            glpackActiveTexture(GL_TEXTURE1);
            glEnable(GL_TEXTURE_2D);
            const bool bound = images != nullptr && BindImage(*images, state.mask);
            // Back to unit 0 before the result is checked, because the failure path returns and
            // later image binds expect that unit.
            glpackActiveTexture(GL_TEXTURE0);
            if (!bound) {
                buffer.clear();
                return;
            }
            env.m_mask_image = state.mask;
        }
    }
    std::memcpy(env.m_modulate, state.modulate, sizeof(env.m_modulate));
    std::memcpy(env.m_offset, state.offset, sizeof(env.m_offset));
    // Carries the modulate colour when no sprite shader is used. The offset colour reaches GL only
    // through the shader uniforms below.
    glColor4f(state.modulate[0], state.modulate[1], state.modulate[2], state.modulate[3]);
    if (env.m_use_shaders) {
        clShader* shader = env.m_sprite_shader.get();
        if (!masked) {
            if (env.m_current_shader != clSpriteEnvironmentManager::SHADER_SPRITE) {
                env.m_current_shader = clSpriteEnvironmentManager::SHADER_SPRITE;
                shader->bind();
                // Set once per bind, since a program keeps its uniform values; it points the
                // shader at texture unit 0.
                shader->setUniform1i(0, 0);
            }
        } else {
            shader = env.m_mask_shader.get();
            const int maskHandle = images->getTextureHandle(state.mask);
            // Unit 1 is switched off after each masked shader batch, so it is enabled and bound
            // again here even when the mask has not changed.
            glpackActiveTexture(GL_TEXTURE1);
            glEnable(GL_TEXTURE_2D);
            glpackBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(maskHandle));
            glpackActiveTexture(GL_TEXTURE0);
            if (env.m_current_shader != clSpriteEnvironmentManager::SHADER_MASK) {
                env.m_current_shader = clSpriteEnvironmentManager::SHADER_MASK;
                shader->bind();
                shader->setUniform1i(0, 0);
                // The mask is read from texture unit 1, where it was just bound.
                shader->setUniform1i(3, 1);
            }
        }
        // Sent with each batch, because a change of colour alone is enough to start a new one.
        shader->setUniform4f(1, state.modulate[0], state.modulate[1], state.modulate[2], state.modulate[3]);
        shader->setUniform4f(2, state.offset[0], state.offset[1], state.offset[2], state.offset[3]);
    }
    const int vertices = buffer.upload(masked);
    m_stats.batches += 1;
    m_stats.vertices += vertices;
    if (m_stats.batches == 1) {
        m_stats.firstBatchVertices = vertices;
    }
    // Leaves unit 1 disabled so that the mask does not touch later drawing, and unit 0 active for
    // the next batch.
    if (masked && env.m_use_shaders) {
        glpackActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glpackActiveTexture(GL_TEXTURE0);
    }
    buffer.clear();
}

// Gives the chosen manager, or else the graphic frame's own. The result is null when no frame
// exists, so callers must check it, as clSpriteFont::draw does.
clSpriteManager* SpriteManagerOrDefault(clSpriteManager* chosen)
{
    if (chosen != nullptr) {
        return chosen;
    }
    const clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getSpriteManager() : nullptr;
}
