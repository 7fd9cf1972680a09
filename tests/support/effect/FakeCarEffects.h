/*
 * Records what a vehicle's effect hub does to its effects by overriding their methods with ones
 * that only log. The hub's effects share FakeRecorder, which puts the effect's name before each
 * call, so several fakes can write into one log and keep their relative order. The head-light
 * manager keeps its own lists instead, because a test also sets its answer and reads back the
 * matrices it was asked about. Floats go through std::to_string, so 0.5 appears as "0.500000" in
 * an expected line.
 */
#pragma once

#include <string>
#include <vector>

#include "effect/clCarHeadLightManager.h"
#include "effect/clCarLamp.h"
#include "effect/clCarNeon.h"
#include "effect/clDrift.h"
#include "effect/clOtherCarLamp.h"
#include "effect/clTireLine.h"

// Stand-ins for the effects a vehicle's effect hub owns and for the scene's head lights.
// Each writes every call it takes, with its arguments, as one line into the log it is
// given ("drift.draw 1"), so that a test reads what the hub asked of them and in which
// order, deletion included.
namespace nsFakeCarEffects {

using Log = std::vector<std::string>;

// The leading space lets the result be appended straight to a call's name: "draw" becomes "draw 1"
// or "draw 0".
inline std::string Flag(bool b) { return b ? " 1" : " 0"; }

// Base that owns the name but only borrows the log. The log must outlive the fake, since the
// destructor still writes to it.
class FakeRecorder {
protected:
    FakeRecorder(Log* log, const char* name) : m_log(log), m_name(name) {}
    // The fakes list this base last, so it is destroyed first and "deleted" is logged before the
    // effect's own base destructor runs. The destructor is protected and not virtual: nothing is
    // deleted through a FakeRecorder pointer.
    ~FakeRecorder() { note("deleted"); }
    // A copy would add a second "deleted" line for one effect.
    FakeRecorder(const FakeRecorder&) = delete;
    FakeRecorder& operator=(const FakeRecorder&) = delete;
    void note(const std::string& call) const { m_log->push_back(m_name + "." + call); }

private:
    Log* m_log;
    std::string m_name;
};

class FakeDrift final : public clDrift, FakeRecorder {
public:
    explicit FakeDrift(Log* log) : FakeRecorder(log, "drift") {}
    void setParam(int point, int chargeLevel, int count, int level) override
    {
        // The numbers follow the parameter order: setParam(1, 2, 3, 4) logs "drift.setParam 1 2 3
        // 4".
        note("setParam " + std::to_string(point) + " " + std::to_string(chargeLevel) + " " + std::to_string(count) +
             " " + std::to_string(level));
    }
    // Only z reaches the log; x and y are dropped, so two forces that differ only there give the
    // same line.
    void setForceVector(const clVector3f& force) override { note("setForceVector " + std::to_string(force.z)); }
    void setShiftUp() override { note("setShiftUp"); }
    void setAfterFire() override { note("setAfterFire"); }
    void setFirstView(bool firstView) override { note("setFirstView" + Flag(firstView)); }
    void setWipe(bool wipe) override { note("setWipe" + Flag(wipe)); }
    void update() override { note("update"); }
    void draw(bool backFire) override { note("draw" + Flag(backFire)); }
};

class FakeCarLamp final : public clCarLamp, FakeRecorder {
public:
    explicit FakeCarLamp(Log* log) : FakeRecorder(log, "lamp") {}
    void setBrake(bool brake) override { note("setBrake" + Flag(brake)); }
    void setDrawFlag(bool draw) override { note("setDrawFlag" + Flag(draw)); }
    void setFirstView(bool firstView) override { note("setFirstView" + Flag(firstView)); }
    void setRoll(float roll) override { note("setRoll " + std::to_string(roll)); }
    void setUseScalingBrake(bool use) override { note("setUseScalingBrake" + Flag(use)); }
    void update() override { note("update"); }
    void draw() override { note("draw"); }
};

class FakeOtherCarLamp final : public clOtherCarLamp, FakeRecorder {
public:
    // Its own prefix keeps these lines apart from the "lamp" lines, as both fakes have
    // setDrawFlag, update and draw.
    explicit FakeOtherCarLamp(Log* log) : FakeRecorder(log, "otherCarLamp") {}
    void setDrawFlag(bool draw) override { note("setDrawFlag" + Flag(draw)); }
    void update() override { note("update"); }
    void draw() override { note("draw"); }
};

class FakeTireLine final : public clTireLine, FakeRecorder {
public:
    explicit FakeTireLine(Log* log) : FakeRecorder(log, "tireLine") {}
    void setStrength(float target) override { note("setStrength " + std::to_string(target)); }
    // Logged in decimal, so a bit mask of 0x10 reads "tireLine.setGroundAttribute 16".
    void setGroundAttribute(uint32_t attribute) override { note("setGroundAttribute " + std::to_string(attribute)); }
    void update(float rate) override { note("update " + std::to_string(rate)); }
};

class FakeCarNeon final : public clCarNeon, FakeRecorder {
public:
    // FakeNeonManager uses the prefix "neon" too. In a shared log the two differ by their calls,
    // except for "neon.deleted".
    explicit FakeCarNeon(Log* log) : FakeRecorder(log, "neon") {}
    void setWipe(bool wipe) override { note("setWipe" + Flag(wipe)); }
    void setVisible(bool visible) override { note("setVisible" + Flag(visible)); }
    void update() override { note("update"); }
    void draw() override { note("draw"); }
};

// Every vehicle stands in the beam while `lit` is set; the matrices asked about are kept
// and the road pass's calls logged on their own ("setDrawMatrix road").
class FakeHeadLightManager final : public clCarHeadLightManager {
public:
    FakeHeadLightManager() : clCarHeadLightManager(0.0f) {}
    void setLightNum(int count) override { calls.push_back("setLightNum " + std::to_string(count)); }
    void bindMap2nd(clShader* shader, int unit) override
    {
        // The pointer is reduced to present or null, since an address would differ from run to
        // run: "bindMap2nd shader 2" or "bindMap2nd none 2".
        calls.push_back(std::string("bindMap2nd ") + (shader ? "shader " : "none ") + std::to_string(unit));
    }
    bool setDrawMatrix(const nsSystem::nsMath::clMatrix44f& model, bool roadPass, clShader*) override
    {
        // Only the scale diagonal and the x translation are compared. A test that expects "moved"
        // must turn or scale the matrix or shift it along x; a shift along y or z alone reads
        // "identity".
        const bool identity = model.m[0] == 1.0f && model.m[5] == 1.0f && model.m[10] == 1.0f && model.m[12] == 0.0f;
        calls.push_back(std::string("setDrawMatrix ") + (identity ? "identity" : "moved") + (roadPass ? " road" : ""));
        // The answer is true for every matrix and does not depend on `lit`.
        return true;
    }
    void unbindMap2nd(clFrameBufferObject* target) override
    {
        calls.push_back(std::string("unbindMap2nd ") + (target ? "target" : "none"));
    }
    bool isArea(const nsSystem::nsMath::clMatrix44f& model) const override
    {
        // Keeps a copy of the matrix, in the order asked; the query adds nothing to `calls`.
        asked.push_back(model);
        return lit;
    }

    bool lit = false;
    Log calls;
    // Mutable because isArea is const yet has to record its argument.
    mutable std::vector<nsSystem::nsMath::clMatrix44f> asked;
};

}  // namespace nsFakeCarEffects
