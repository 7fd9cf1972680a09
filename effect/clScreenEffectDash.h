#pragma once

#include <memory>
#include <vector>

#include "common/sprite/clFader.h"
#include "effect/clScreenEffect.h"

class clShader;

namespace nsDash {
constexpr int POINTS = 25;
constexpr int INDICES = 96;
constexpr int LEVELS = 5;
constexpr int COMMANDS = 10;
extern const float FadeLevel[LEVELS];
extern const float FadeTimer[LEVELS];
extern const float CenterPosX;
extern const float CenterPosY;

// One command of a burst script: at `startFrame` a sprite with these values is
// spawned; a texture index of −1 ends the script.
struct stCommand {
    int startFrame;
    int texture;
    int life;
    float pos[3];
    float rotation;
    float scale;
    float alpha;
    float velocity[3];
    float rotationSpeed;
    float scaleSpeed;
    float alphaSpeed;
    float follow;
};
extern const stCommand Data[LEVELS][COMMANDS];
}  // namespace nsDash

// The burst of a burning turn's start: a short flash and sprites centred a little below
// the middle of the screen that grow far beyond its edges, each a 5 × 5 grid that bends
// the blur target's copy of the picture along the grid's motion. A level's script
// spawns the sprites; they then live on their own.
class clScreenEffect::clDash {
public:
    static constexpr int SPRITES = 10;

    struct stSprite {
        float pos[3] = {};
        float rotation = 0.0f;
        float scale = 1.0f;
        float alpha = 1.0f;
        float velocity[3] = {};
        float rotationSpeed = 0.0f;
        float scaleSpeed = 0.0f;
        float alphaSpeed = 0.0f;
        bool live = false;
        int age = 0;
        int texture = 0;
        int life = 0;
        float trail[nsDash::POINTS][2] = {};
        float follow = 0.0f;
        float current[nsDash::POINTS][2] = {};
        float motion[nsDash::POINTS][2] = {};
    };

    clDash();
    ~clDash();
    clDash(const clDash&) = delete;
    clDash& operator=(const clDash&) = delete;

    // Starts the burst of `level` (above 4 runs level 3, below 0 nothing); 0 stops the
    // script, while a running one carries on at its frame in the new level's table.
    void setLevel(int level);
    void update();
    // The sprites over the bound target, then the flash.
    void draw();

    int getLevel() const { return m_level; }
    int getFrame() const { return m_frame; }
    int getLiveCount() const { return m_live; }
    const std::vector<stSprite>& getSprites() const { return m_sprites; }
    const clFader& getFlash() const { return m_flash; }

private:
    int searchSpace_() const;
    void runScript_();
    void spawn_(const nsDash::stCommand& command);
    void end_(stSprite& sprite);
    void moveSprite_(stSprite& sprite);
    void drawSprite_(const stSprite& sprite, int& boundSlot);

    std::vector<stSprite> m_sprites;
    std::vector<int> m_textures;
    std::unique_ptr<clShader> m_shader;
    clFader m_flash;
    int m_level = 0;
    int m_frame = 0;
    int m_command = 0;
    int m_live = 0;
};
