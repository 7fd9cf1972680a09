#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix44f.h"
#include "common/math/clVector.h"
#include "effect/stCarEffectorParam.h"

class clDrawPrimitiveVBO;
class clDrawPrimitives;
class clGlowPrimitiveList;

// One vehicle's sparks: short glowing streaks thrown off by a wall scrape, a touch of
// another vehicle, a landing, a footrest on the road or a crash. The pool is fixed at
// construction, so a burst never allocates; when it is full the first record is
// overwritten. All live sparks are drawn in one instanced call, and each blooms in the
// scene's glow pass at twice its size when the scene's glow list had a primitive list to
// give. Constructor, `draw` and destructor on the main thread (GL context current); the
// rest in the owner's step.
class clCarSpark {
public:
    static constexpr int POOL_SIZE = 100;
    static constexpr int LIFE = 30;
    // Frames after a burst in which an unforced burst is refused.
    static constexpr int PAUSE = 5;
    static constexpr const char* MODEL_FILE = "ef_ch_spark_rub_ADD_BOTH.bin";

    struct stSpark {
        // The position is relative to the bike's and follows it.
        bool local = true;
        // Frames left; negative: the record is free.
        int life = -1;
        clVector3f velocity;
        clVector3f position;
        clVector3f scale;
        nsSystem::nsMath::clMatrix44f orientation = nsSystem::nsMath::clMatrix44f::identity();
    };

    // One burst.
    struct stCreateParam {
        // The vehicle's matrix: its axes orient the burst, its translation is the origin
        // of sparks that do not follow the bike.
        nsSystem::nsMath::clMatrix44f matrix = nsSystem::nsMath::clMatrix44f::identity();
        // Spawn point relative to the matrix's translation.
        clVector3f position;
        // The reference motion; a burst needs it longer than 5.
        clVector3f velocity;
        int count = 0;
        // Raise of the spawn point when the vehicle stands upright.
        float height = 0.0f;
        // Made even while the pause after the last burst runs.
        bool force = false;
        bool local = true;
        // Thrown only to the side of the spawn point, with an extra upward kick.
        bool side = false;
        // Half-range of the random sideways push.
        float spread = 1.0f;
        // Upper bound of the random speed factor.
        float speedScale = 1.0f;
    };

    explicit clCarSpark(const stCarEffectorParam& param);
    // Gives the glow list back to the scene's effect manager when it still exists.
    ~clCarSpark();
    clCarSpark(const clCarSpark&) = delete;
    clCarSpark& operator=(const clCarSpark&) = delete;

    void createSpark(const stCreateParam& param);
    // The same, not side split, spread 1 and speed scale 1.
    void createSpark(const nsSystem::nsMath::clMatrix44f& matrix, const clVector3f& position,
                     const clVector3f& velocity, int count, float height, bool force, bool local);
    // One frame of motion; the matrix is not needed.
    void update(const nsSystem::nsMath::clMatrix44f& matrix);
    void draw();

    const stSpark& getSpark(int index) const { return m_pool[static_cast<std::size_t>(index)]; }
    int getPause() const { return m_pause; }
    int countLive() const;
    // The instance matrix a live spark is drawn with.
    nsSystem::nsMath::clMatrix44f instanceMatrix(const stSpark& spark) const;
    // The scene glow's list the sparks push to; null when the scene had none to give.
    clGlowPrimitiveList* getGlowList() const { return m_glow; }

private:
    // The first free record from `start` on; 0 when there is none.
    int searchSpace_(int start) const;
    // The instance grown twice in its own axes, about the same point.
    static nsSystem::nsMath::clMatrix44f glowMatrix_(const nsSystem::nsMath::clMatrix44f& instance);
    void throwOne_(const stCreateParam& param, const clVector3f& base, float height, float side, int slot);

    int m_pause = 0;
    stCarEffectorParam m_param;
    std::vector<stSpark> m_pool;
    std::unique_ptr<clDrawPrimitiveVBO> m_model;
    // The same model for the glow pass; the list borrows it.
    std::unique_ptr<clDrawPrimitives> m_glow_model;
    clGlowPrimitiveList* m_glow = nullptr;
};
