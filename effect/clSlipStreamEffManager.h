#pragma once

#include <array>
#include <memory>

#include "common/math/clMatrix44f.h"

class clDrawObject;
class clShader;

// The slipstream around the scene's bikes, drawn together once a frame: a wind-tunnel
// model that bends the blurred picture behind it toward the bike. Entries gather during
// the frame's update and a draw consumes them. Made and drawn on the main thread with
// the shader table in place; the effect manager owns it.
class clSlipStreamEffManager {
public:
    static constexpr int ENTRY_MAX = 8;
    static constexpr int LEVELS = 4;
    static constexpr const char* MODEL_FILE = "S_stream.bin";
    // The model's growth by slipstream level.
    static const float LevelRate[LEVELS];

    clSlipStreamEffManager();
    ~clSlipStreamEffManager();
    clSlipStreamEffManager(const clSlipStreamEffManager&) = delete;
    clSlipStreamEffManager& operator=(const clSlipStreamEffManager&) = delete;

    // `level` 0..3 (clamped); ignored once ENTRY_MAX are held.
    void push(int level, float strength, float scroll, const nsSystem::nsMath::clMatrix44f& matrix);
    // Nothing, and no GL call, without entries.
    void draw();
    void clear() { m_count = 0; }
    void update() {}

    int getCount() const { return m_count; }

private:
    struct stEntry {
        int level = 0;
        float strength = 0.0f;
        float scroll = 0.0f;
        nsSystem::nsMath::clMatrix44f matrix;
    };

    void drawEntry_(const stEntry& entry);

    std::unique_ptr<clShader> m_shader;
    std::unique_ptr<clDrawObject> m_model;
    std::array<stEntry, ENTRY_MAX> m_entries{};
    int m_count = 0;
};
