/*
 * Simulates one vehicle's sparks in a fixed pool of records and draws them as one instanced batch.
 * A burst request must pass a pause and a speed test; it then derives one shared base motion, and
 * each record takes a random variation of it. The per-frame step ages, moves, shrinks and turns
 * the live records, and drawing builds a matrix for each and hands an enlarged copy to the
 * borrowed glow list. A negative life marks a free record, and the search, the step and the
 * drawing all rely on that mark.
 */
#include "effect/clCarSpark.h"

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawPrimitiveVBO.h"
#include "common/draw/clDrawPrimitives.h"
#include "common/util/nsRand.h"
#include "effect/clEffectManager.h"
#include "effect/clGlowList.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// Base size of a spark along its three axes.
constexpr clVector3f SPARK_SCALE = {0.11f, 0.19f, 0.14f};
// Share of the burst's motion a spark takes along x, y and z.
constexpr clVector3f RAND_SCALE = {0.15f, 0.6f, 0.15f};
constexpr float MIN_VELOCITY = 5.0f;
constexpr float GRAVITY = 0.01f;
constexpr float SHRINK = 0.98f;
constexpr float RAD_TO_DEG = 57.29578f;
// The glow's size against the spark's.
constexpr float GLOW_SCALE = 2.0f;

// Looked up afresh on each use, because the effect manager may already be gone when a spark object
// is destroyed.
clGlowList* SceneGlow()
{
    clEffectManager* effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->m_glow_list.get() : nullptr;
}

float Length(const clVector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

clVector3f Normalised(const clVector3f& v)
{
    const float length = Length(v);
    return length > 0.0f ? clVector3f{v.x / length, v.y / length, v.z / length} : v;
}

// The ground-plane direction (x, z), left as it is when of length 0.
void NormaliseFlat(float* x, float* z)
{
    const float length = std::sqrt(*x * *x + *z * *z);
    if (length > 0.0f) {
        *x /= length;
        *z /= length;
    }
}

// Rows: the horizontal perpendicular, the direction of flight, their cross product.
clMatrix44f FlightOrientation(const clVector3f& velocity)
{
    // The second row points against the flight, and the negative y scale given in `throwOne_`
    // turns the streak forward again. The other two rows are not normalised: both have the length
    // of the direction's horizontal part. For d = (0.6, 0.8, 0) they are (0, 0, 0.6) and (-0.48,
    // 0.36, 0), each 0.6 long, so a steep spark is drawn thinner.
    const clVector3f v = Normalised(velocity);
    const clVector3f d = {-v.x, -v.y, -v.z};
    clMatrix44f m = clMatrix44f::identity();
    m.m[0] = -d.z;
    m.m[1] = 0.0f;
    m.m[2] = d.x;
    m.m[4] = d.x;
    m.m[5] = d.y;
    m.m[6] = d.z;
    m.m[8] = -d.x * d.y;
    m.m[9] = d.x * d.x + d.z * d.z;
    m.m[10] = -d.y * d.z;
    return m;
}

}  // namespace

clCarSpark::clCarSpark(const stCarEffectorParam& param)
    : m_param(param),
      m_pool(POOL_SIZE),
      m_model(std::make_unique<clDrawPrimitiveVBO>(MODEL_FILE, POOL_SIZE, true)),
      m_glow_model(std::make_unique<clDrawPrimitives>(MODEL_FILE))
{
    if (clGlowList* glow = SceneGlow()) {
        m_glow = glow->searchPrimitiveList();
    }
    // The list only borrows the model, so `m_glow_model` has to stay alive until the list is
    // released.
    if (m_glow != nullptr) {
        m_glow->m_model = m_glow_model.get();
    }
}

clCarSpark::~clCarSpark()
{
    // This body runs before the members are destroyed, so the list is given back while the model
    // it borrows still exists.
    clGlowList* glow = SceneGlow();
    if (m_glow != nullptr && glow != nullptr) {
        glow->releasePrimitiveList(m_glow);
    }
}

// A start past the end skips the loop and gives 0, just like a full pool. With records 0 to 97
// live, a burst of four takes 98, 99, 0 and 0 again.
int clCarSpark::searchSpace_(int start) const
{
    for (int i = std::max(start, 0); i < POOL_SIZE; ++i) {
        if (m_pool[static_cast<std::size_t>(i)].life < 0) {
            return i;
        }
    }
    return 0;
}

int clCarSpark::countLive() const
{
    return static_cast<int>(std::count_if(m_pool.begin(), m_pool.end(), [](const stSpark& s) { return s.life >= 0; }));
}

void clCarSpark::createSpark(const clMatrix44f& matrix, const clVector3f& position, const clVector3f& velocity,
                             int count, float height, bool force, bool local)
{
    stCreateParam p;
    p.matrix = matrix;
    p.position = position;
    p.velocity = velocity;
    p.count = count;
    p.height = height;
    p.force = force;
    p.local = local;
    createSpark(p);
}

void clCarSpark::createSpark(const stCreateParam& p)
{
    // The pause is set to 5 and drops by one per update, so an unforced burst is accepted again
    // after five updates.
    if (!p.force && m_pause >= 1) {
        return;
    }
    if (Length(p.velocity) <= MIN_VELOCITY) {
        return;
    }
    // Set only once the speed test has passed, so a refused burst does not prolong the pause.
    // Forced bursts set it too and thereby hold back unforced ones.
    m_pause = PAUSE;
    const float* m = p.matrix.m;
    const clVector3f& v = p.velocity;
    // Backwards along the heading and against the motion, kicked up with the speed.
    clVector3f base;
    base.x = -1.4f * m[8] - 0.9f * v.x;
    base.z = -1.4f * m[10] - 0.9f * v.z;
    // Needs x and z computed first, since the kick grows with their squared length and is capped
    // at 2.5. For x = z = 10 it is 2.5 * 200 / 800 = 0.625; from x = z = 20 on it is the full 2.5.
    base.y = -1.4f * m[9] - 0.2f * 0.9f * v.y + 2.5f * std::min((base.x * base.x + base.z * base.z) / 800.0f, 1.0f);
    // The angle of the vehicle's up axis above the horizon scales the raise: 90 degrees gives all
    // of `p.height`, 45 degrees half of it, and a vehicle lying flat none.
    const float elevation = std::atan2(m[5], std::sqrt(m[4] * m[4] + m[6] * m[6])) * RAD_TO_DEG;
    const float height = p.position.y + elevation / 90.0f * p.height;
    float hx = m[8];
    float hz = m[10];
    float px = p.position.x;
    float pz = p.position.z;
    NormaliseFlat(&hx, &hz);
    NormaliseFlat(&px, &pz);
    // Only the sign matters to `throwOne_`, where 0 counts as positive.
    const float side = hx * pz - hz * px;
    int cursor = 0;
    for (int i = 0; i < p.count; ++i) {
        const int slot = searchSpace_(cursor);
        // The records passed over are live or were just filled by this burst, so moving the cursor
        // on misses no free one and avoids rescanning the pool for each spark.
        cursor = slot + 1;
        throwOne_(p, base, height, side, slot);
    }
}

void clCarSpark::throwOne_(const stCreateParam& p, const clVector3f& base, float height, float side, int slot)
{
    const float* m = p.matrix.m;
    float push = 0.0f;
    if (!p.side) {
        push = nsRand::Generatef(-p.spread, p.spread);
    } else if (side >= 0.0f) {
        push = nsRand::Generatef(0.0f, p.spread);
    } else {
        push = nsRand::Generatef(-p.spread, 0.0f);
    }
    const clVector3f shove = {2.0f * push * m[0], 0.0f, 2.0f * push * m[2]};
    clVector3f jitter;
    jitter.x = nsRand::Generatef(-0.5f, 0.5f);
    jitter.y = nsRand::Generatef(-0.5f, 0.2f);
    jitter.z = nsRand::Generatef(-0.5f, 0.5f);
    jitter = Normalised(jitter);
    // One factor serves all three axes, so it changes the spark's speed but not its direction.
    const float k = nsRand::Generatef(0.0f, p.speedScale);
    clVector3f vel = {RAND_SCALE.x * k * (base.x + jitter.x + shove.x), RAND_SCALE.y * k * (base.y + jitter.y),
                      RAND_SCALE.z * k * (base.z + jitter.z + shove.z)};
    if (p.side) {
        // An extra upward kick; the horizontal motion keeps the spark's speed ratio.
        const float lift = nsRand::Generatef(0.0f, 0.6f);
        const float flat = std::sqrt(vel.x * vel.x + vel.z * vel.z);
        // The test for 0 guards the division. With vel.y = 1 and flat = 1.4, rise is 0.4; a lift
        // of 0.5 then gives vy = 0.5 * 0.4 * 0.56 + 1 = 1.112, and the horizontal motion is
        // multiplied by about 0.9.
        const float rise = vel.y != 0.0f ? std::min(flat / (3.5f * vel.y), 1.0f) : 1.0f;
        const float vy = lift * rise * std::min(flat / 2.5f, 1.0f) + vel.y;
        if (vy != 0.0f) {
            const float ratio = std::fabs(vel.y / vy);
            vel.x *= ratio;
            vel.z *= ratio;
        }
        vel.y = vy;
    }
    stSpark& s = m_pool[static_cast<std::size_t>(slot)];
    s.velocity = vel;
    s.local = p.local;
    if (p.local) {
        // The vehicle's translation is left out here because `instanceMatrix` adds the bike's
        // current one at each draw.
        s.position = {p.position.x, height, p.position.z};
    } else {
        const clVector3f off = Normalised({jitter.x + shove.x, jitter.y, jitter.z + shove.z});
        s.position = {p.position.x + m[12] + 0.5f * off.x, height + m[13] + 0.5f * off.y,
                      p.position.z + m[14] + 0.5f * off.z};
    }
    // A life of 0 still counts as live, so the record becomes free on the 31st update.
    s.life = LIFE;
    const float size = 0.5f + 0.5f * nsRand::Generatef(0.0f, 1.0f);
    // Stretched along its flight by the square of its horizontal speed.
    s.scale = {SPARK_SCALE.x * size, -(SPARK_SCALE.y * size + (vel.x * vel.x + vel.z * vel.z) / 20.0f),
               SPARK_SCALE.z * size};
}

void clCarSpark::update(const clMatrix44f&)
{
    if (m_pause > 0) {
        --m_pause;
    }
    for (stSpark& s : m_pool) {
        if (s.life < 0) {
            continue;
        }
        s.life -= 1;
        s.position.x += s.velocity.x;
        s.position.z += s.velocity.z;
        // Gravity acts before the vertical step, and the changed velocity then sets the new
        // orientation, so the streak tips over as the spark falls.
        s.velocity.y -= GRAVITY;
        s.position.y += s.velocity.y;
        // The shrinking compounds: after 30 updates about 55 percent of the size is left.
        s.scale = {s.scale.x * SHRINK, s.scale.y * SHRINK, s.scale.z * SHRINK};
        s.orientation = FlightOrientation(s.velocity);
    }
}

clMatrix44f clCarSpark::instanceMatrix(const stSpark& s) const
{
    clMatrix44f out = s.orientation;
    const float scale[3] = {s.scale.x, s.scale.y, s.scale.z};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 3; ++k) {
            // Each row is scaled by its own factor, which stretches the spark along its own axes
            // and not the world's.
            out.m[row * 4 + k] *= scale[row];
        }
    }
    out.m[12] = s.position.x;
    out.m[13] = s.position.y;
    out.m[14] = s.position.z;
    // Only the bike's translation is added, so a local spark moves with the bike but does not turn
    // with it.
    if (s.local && m_param.model != nullptr) {
        out.m[12] += m_param.model->m_matrix.m[12];
        out.m[13] += m_param.model->m_matrix.m[13];
        out.m[14] += m_param.model->m_matrix.m[14];
    }
    return out;
}

clMatrix44f clCarSpark::glowMatrix_(const clMatrix44f& instance)
{
    clMatrix44f out = instance;
    // Stops before elements 12 to 14, the translation, so the glow stays centred on its spark.
    for (int k = 0; k < 12; ++k) {
        out.m[k] *= GLOW_SCALE;
    }
    return out;
}

void clCarSpark::draw()
{
    // Free records stay in the single draw call, hidden by a zero colour.
    bool any = false;
    for (int i = 0; i < POOL_SIZE; ++i) {
        const stSpark& s = m_pool[static_cast<std::size_t>(i)];
        if (s.life < 0) {
            // The record index is also the instance index, so a free record's slot still holds its
            // last matrix and has to be hidden by colour.
            m_model->setModulateColor(i, {0.0f, 0.0f, 0.0f, 0.0f});
            continue;
        }
        m_model->setModulateColor(i, {1.0f, 1.0f, 1.0f, 1.0f});
        const clMatrix44f instance = instanceMatrix(s);
        m_model->setMatrix(i, instance);
        if (m_glow != nullptr) {
            m_glow->push(glowMatrix_(instance));
        }
        any = true;
    }
    if (any) {
        m_model->draw();
    }
}
