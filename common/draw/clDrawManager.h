#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "common/gl/GLInclude.h"
#include "common/system/teSingleton.h"

class clDrawMaterial;
class clDrawMesh;
class clDrawShader;

// A translucent mesh met in a normal pass, with the state it was met in.
struct stAlphaMesh {
    clDrawMesh* mesh;
    float modelview[16];
    float texture[16];
    std::int32_t light_group;
};

// The state that consecutive model draws share: the generated programs, one per usable
// shader feature mask; the current material and program; the use-shaders switch; and
// the translucent queue, whose meshes are drawn after the opaque ones in the order they
// were met. Created at start-up after the frame-buffer manager. Main thread only.
//
// Each program is built when a material first asks for it, not when the manager is made:
// building all 384 took seconds before start-up could draw anything (minutes on a busy
// machine), while a scene uses a few dozen of them.
//
// Which program draws: a program its caller bound through the GL layer (an effect's own
// shader, the sprites') stays bound for everything drawn under it; only without one do
// the materials switch to their generated programs, and only while the use-shaders
// switch is on. Every program is bound through the GL layer, so that its record of the
// bound program is the one truth the current generated program is read from.
class clDrawManager {
public:
    static constexpr int ALPHA_MESH_MAX = 1024;
    static constexpr int FEATURE_MASKS = 1024;

    clDrawManager();
    ~clDrawManager();
    clDrawManager(const clDrawManager&) = delete;
    clDrawManager& operator=(const clDrawManager&) = delete;

    static clDrawManager* getInstance() { return teSingleton<clDrawManager>::getInstance(); }
    // Whether a feature mask combines its bits in a way a program exists for.
    static bool isUsableFeature(int mask);

    // The program of a feature mask, built at the first request (a program that fails to
    // build stays, empty, and is not built again); null for a mask without one.
    clDrawShader* findShader(int mask);
    // The programs built so far, by feature mask.
    const std::map<int, std::unique_ptr<clDrawShader>>& builtShaders() const { return m_shader_table; }
    // The generated program bound now: null when none is, also when another program has
    // been bound since this one.
    clDrawShader* currentShader() const;
    // Binds a generated program (null: unbinds the current one, and only that).
    void useShader(clDrawShader* shader);
    // Whether a caller bound a program of its own, which then draws in place of the
    // generated programs. Holds without a draw manager too.
    static bool isCallerProgramBound();

    // Queues a translucent mesh with the current matrices, light group and switches; a
    // mesh beyond the 1024th of a pass is dropped.
    void addAlphaMesh(clDrawMesh* mesh);
    // Draws the queued meshes in queue order, then empties the queue.
    void drawAlphaMesh();
    void clrAlphaMesh() { m_alpha_count = 0; }
    // Switches the generated programs off and unbinds the one in use.
    void endShaders();
    // Undoes the current material in full and forgets it.
    void cancelMaterial();

    clDrawMaterial* m_material = nullptr;
    float m_alpha = 1.0f;
    bool m_use_shader = false;
    std::int32_t m_alpha_count = 0;
    std::uint32_t m_alpha_state[ALPHA_MESH_MAX];
    stAlphaMesh m_alpha_mesh[ALPHA_MESH_MAX];

private:
    void applyLightGroup_(int group);
    void drawAlphaEntry_(int index, int* applied_group);
    void releaseProgram_();

    std::map<int, std::unique_ptr<clDrawShader>> m_shader_table;
    // Read through currentShader(): stale once another program is bound.
    clDrawShader* m_shader_ = nullptr;
    teSingletonRegistration<clDrawManager> m_registration{this};
};
