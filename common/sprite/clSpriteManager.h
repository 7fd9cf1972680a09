#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"
#include "common/sprite/clSpriteEntry.h"

class clShader;

namespace nsSpriteManager {

// The GL state shared by every sprite manager across batches, and the two sprite
// shaders. Exists while at least one manager does.
class clSpriteEnvironmentManager {
public:
    static constexpr int SHADER_NONE = -1;
    static constexpr int SHADER_SPRITE = 0;
    static constexpr int SHADER_MASK = 1;

    clSpriteEnvironmentManager();
    ~clSpriteEnvironmentManager();
    clSpriteEnvironmentManager(const clSpriteEnvironmentManager&) = delete;
    clSpriteEnvironmentManager& operator=(const clSpriteEnvironmentManager&) = delete;

    // Forgets the cached state, so that the first batch of a draw sets everything.
    void reset();

    bool m_use_shaders = true;
    int m_current_shader = SHADER_NONE;
    std::unique_ptr<clShader> m_sprite_shader;
    std::unique_ptr<clShader> m_mask_shader;
    float m_modulate[4] = {};
    float m_offset[4] = {};
    int m_image = -1;
    int m_mask_image = -1;
    int m_blend_mode = -1;
    int m_depth_test = -1;
    int m_depth_write = -1;
};

}  // namespace nsSpriteManager

// One layer of 2D sprites. Between begin and end of a frame users register entries;
// the manager copies each into a packet of its fixed pool, sorts them by key at end,
// and draw sends them to GL in batches of up to eight quads that share image, mask,
// colours, depth state and blend mode. Registration makes no GL call; construction,
// destruction and draw run on the main thread.
class clSpriteManager {
public:
    static constexpr int DRAW_BUFFER_COUNT = 16;
    static constexpr int BATCH_QUADS = 8;

    struct clPacket_ {
        int image = -1;
        int mask = -1;
        float vertex[4][3] = {};
        float sortKey = 0.0f;
        float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        float maskUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
        float modulate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        float offset[4] = {};
        unsigned char depthTest = 0;
        unsigned char depthWrite = 0;
        int blendMode = -1;
    };

    // What the last draw sent to GL, for diagnostics.
    struct stDrawStats {
        int batches = 0;
        int vertices = 0;
        int firstBatchVertices = 0;
        int skipped = 0;  // packets left out because they could not change a pixel
    };

    explicit clSpriteManager(int capacity);
    ~clSpriteManager();
    clSpriteManager(const clSpriteManager&) = delete;
    clSpriteManager& operator=(const clSpriteManager&) = delete;

    bool begin();
    bool entry(clSpriteRootEntry& entry);
    bool entryAfter(clSpriteRootEntry& entry);
    bool end();
    bool sort();
    // Draws the registered packets; 1 when there were none, otherwise 0.
    int draw();
    void freeDrawEntry();
    // Packets that cannot change a pixel (clear under the alpha test, or wholly off the
    // screen) are left out of the draw; off draws every one, to compare the two.
    void setSkipUnseen(bool on) { m_skip_unseen = on; }

    static bool setNegate(bool on);
    static bool loadScene(int scene);
    static bool freeScene(int scene);

    int getCapacity() const { return m_capacity; }
    // The packets registered since the frame began, in list order (sorted once it ended).
    std::vector<clPacket_> getFramePackets() const;
    bool isRegistering() const { return m_registering; }
    const stDrawStats& getDrawStats() const { return m_stats; }

    class clDrawBuffer;

private:
    struct stNode {
        stNode* prev = nullptr;
        stNode* next = nullptr;
        clPacket_* packet = nullptr;
    };
    struct stList {
        stNode head;
        stNode tail;
        stList()
        {
            head.next = &tail;
            tail.prev = &head;
        }
        bool empty() const { return head.next == &tail; }
    };

    static void unlink_(stNode* node);
    static void insertBefore_(stNode* at, stNode* node);
    bool register_(clSpriteRootEntry& entry, bool atFront);
    bool isOrdered_() const;
    void flush_(clDrawBuffer& buffer);
    static void setupState_();
    static void restoreState_();

    int m_capacity;
    std::vector<stNode> m_nodes;
    std::vector<clPacket_> m_packets;
    stList m_free;
    stList m_frame;
    std::vector<std::unique_ptr<clDrawBuffer>> m_draw_buffers;
    unsigned m_ring = 0;
    bool m_registering = false;
    bool m_sort = true;
    bool m_skip_unseen = true;
    stDrawStats m_stats;

    static bool sm_neg;
};

// `chosen` when given, else the graphic frame's normal sprite list: the one a sprite
// draws on unless told otherwise. Null while neither exists.
clSpriteManager* SpriteManagerOrDefault(clSpriteManager* chosen);
