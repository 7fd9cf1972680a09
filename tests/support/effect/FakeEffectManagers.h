/*
 * Records the effect manager's calls to its sub-managers, using the same FakeRecorder and log
 * format as the hub's effects. One log can therefore show the order of calls across managers and
 * effects. Texture getters are the exception: they hand back the names given at construction and
 * log nothing, so a test can follow those textures without extra lines.
 */
#pragma once

#include <string>

#include "common/system/teSingleton.h"
#include "effect/clCarBrakeTailManager.h"
#include "effect/clCarNeonManager.h"
#include "effect/clLightTailManager.h"
#include "effect/clShadowManager.h"
#include "tests/support/effect/FakeCarEffects.h"

// Stand-ins for the managers the effect manager calls, writing each call into a log as
// the hub's effects do ("neon.bindMap3rd 2"). The shadow manager's stand-in, as the
// manager itself, is the scene's for its lifetime.
namespace nsFakeCarEffects {

class FakeLightTailManager final : public clLightTailManager, FakeRecorder {
public:
    // The texture names are only stored; the caller creates them and deletes them.
    FakeLightTailManager(Log* log, GLuint texture0, GLuint texture1)
        : FakeRecorder(log, "lightTails"), m_textures{texture0, texture1}
    {
    }
    void setPlayerRoll(float roll) override { note("setPlayerRoll " + std::to_string(roll)); }
    void clearBuffer() override { note("clearBuffer"); }
    void drawTail() override { note("drawTail"); }
    // `index` must be 0 or 1, as the array is read without a check.
    GLuint getTexture(int index) const override { return m_textures[index]; }

private:
    GLuint m_textures[2];
};

class FakeBrakeTailManager final : public clCarBrakeTailManager, FakeRecorder {
public:
    // The base gets a null pointer, so this fake is built without the object the real manager is
    // given.
    FakeBrakeTailManager(Log* log, GLuint texture)
        : clCarBrakeTailManager(nullptr), FakeRecorder(log, "brakeTails"), m_texture(texture)
    {
    }
    void setPlayerSteer(float steer) override { note("setPlayerSteer " + std::to_string(steer)); }
    void setPlayerRoll(float roll) override { note("setPlayerRoll " + std::to_string(roll)); }
    void drawTail() override { note("drawTail"); }
    GLuint getTexture() const override { return m_texture; }

private:
    GLuint m_texture;
};

class FakeNeonManager final : public clCarNeonManager, FakeRecorder {
public:
    explicit FakeNeonManager(Log* log) : clCarNeonManager(2), FakeRecorder(log, "neon") {}
    void setNeonNum(int count) override { note("setNeonNum " + std::to_string(count)); }
    void bindMap3rd(clShader* shader, int unit) override
    {
        // The line names the shader's presence before the unit, as in "neon.bindMap3rd shader 2",
        // or "none" for a null shader.
        note(std::string("bindMap3rd ") + (shader ? "shader " : "none ") + std::to_string(unit));
    }
    void unbindMap3rd() override { note("unbindMap3rd"); }
};

class FakeShadowManager final : public clShadowManager, FakeRecorder {
public:
    explicit FakeShadowManager(Log* log) : FakeRecorder(log, "shadows") {}
    // Overriding works because the base destructor is virtual, so deleting through a
    // clShadowManager pointer still logs "shadows.deleted".
    ~FakeShadowManager() override = default;
    void setLightNum(int count) override { note("setLightNum " + std::to_string(count)); }
    void bindMap3rd(clShader* shader, int unit) override
    {
        note(std::string("bindMap3rd ") + (shader ? "shader " : "none ") + std::to_string(unit));
    }
};

}  // namespace nsFakeCarEffects
