// The rider's motion layers of clBikeModel: a base motion chosen by speed, a lean motion
// following the tilt, and eight one-shot or looping layers requested as rider actions.
#include <algorithm>
#include <cmath>

#include "audio/SndInterface.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "race/clBikeModel.h"

namespace {

// Action n is bit n of m_action, so the masks below rest on the order of enRiderAction.
constexpr std::uint32_t Bit(int n) { return std::uint32_t{1} << n; }
constexpr std::uint32_t ACTIONS = 0x3F;
// Bits 0 to 11, from the first look back up to the crash; any of them keeps a new action from
// starting.
constexpr std::uint32_t ACTIONS_TO_CRASH = 0xFFF;
constexpr std::uint32_t HITS = Bit(RIDER_HIT_L) | Bit(RIDER_HIT_R);
constexpr std::uint32_t RESULTS = 0x1F000;
constexpr std::uint32_t RESULT_BITS = RESULTS | Bit(RIDER_CONTINUE_END) | Bit(RIDER_RESULT_END);
constexpr std::uint32_t JUMPS = Bit(RIDER_WHEELIE) | Bit(RIDER_JUMP_START) | Bit(RIDER_JUMP_END);
constexpr std::uint32_t CONTINUES = Bit(RIDER_CONTINUE_LOSE) | Bit(RIDER_CONTINUE_WIN);
// Bits 18 and 19 fall between the enum's 17 and 20. setRiderAction raises them itself when it is
// given a negative action.
constexpr int SIMPLE_RESTART = 18;
constexpr int RELEASE = 19;
constexpr float FULL_LEAN_TILT = 0.9599311f;  // 55 degrees
constexpr int TUMBLE_FRAME = 45;
constexpr float FADE = 10.0f;

// The layers and the bits and motions each one serves.
enum {
    // The order is a priority: blend_ applies the layers from first to last, so a later one at
    // full weight covers those before it. The values also index LAYER_USE and m_layers.
    LAYER_HANDLE,
    LAYER_ACTION,
    LAYER_WHEELIE,
    LAYER_JUMP_START,
    LAYER_JUMP_END,
    LAYER_HIT,
    LAYER_CRASH,
    LAYER_RESULT
};
// Where a layer has several motions they follow each other from first_motion, in the order of its
// request bits. ACTIONS bit 3, for example, plays motion 5 + 3 = 8.
struct stLayerUse {
    std::uint32_t bits;
    int first_motion;
    int motion_count;
};
// The handlebar layer has no bits because speed drives it, not a request. The wheelie and crash
// rows also own an internal bit, so clearing the layer clears that request with it.
constexpr std::array<stLayerUse, clBikeModel::LAYER_NUM> LAYER_USE{{
    {0, 0, 1},
    {ACTIONS, 5, 6},
    {Bit(RIDER_WHEELIE) | Bit(SIMPLE_RESTART), 11, 1},
    {Bit(RIDER_JUMP_START), 12, 1},
    {Bit(RIDER_JUMP_END), 13, 1},
    {HITS, 14, 2},
    {Bit(RIDER_CRASH) | Bit(RELEASE), 16, 1},
    {RESULT_BITS, 17, 5},
}};

// Gives -1 for no bits, which stepResults_ relies on; 5 (binary 101) gives 2.
int HighestBit(std::uint32_t bits)
{
    int n = -1;
    for (int i = 0; bits != 0; ++i, bits >>= 1) {
        if ((bits & 1) != 0) {
            n = i;
        }
    }
    return n;
}

// The weight of a layer fading in over `in` frames from its start and out over the
// last `out` frames before its end.
float FadeWeight(const clDrawMotion& m, float in, float out)
{
    // For a motion from 0 to 40 with both fades at 10, frame 5 gives 0.5, frame 20 gives 1 and
    // frame 36 gives 0.4. The fade-in is tested first, so it wins where the two overlap.
    const float from_start = m.m_frame - m.m_start;
    if (from_start < in) {
        return from_start / in;
    }
    const float to_end = m.m_end - m.m_frame;
    return to_end < out ? to_end / out : 1.0f;
}

}  // namespace

// A result in progress shuts out everything but result requests. An action needs bits 0 to 11
// clear, hits and result poses run one at a time, a jump start waits for the wheelie and jump
// bits, and a continue end needs a continue pose. A crash is held back by results alone.
bool clBikeModel::actionBlocked_(int n) const
{
    const std::uint32_t m = Bit(n);
    const bool result = (m & RESULT_BITS) != 0;
    return (!result && (m_action & RESULT_BITS) != 0) || ((m & ACTIONS) != 0 && (m_action & ACTIONS_TO_CRASH) != 0) ||
           ((m & HITS) != 0 && (m_action & HITS) != 0) || ((m & RESULTS) != 0 && (m_action & RESULTS) != 0) ||
           (n == RIDER_JUMP_START && (m_action & JUMPS) != 0) ||
           (n == RIDER_CONTINUE_END && (m_action & CONTINUES) == 0);
}

void clBikeModel::setRiderAction(int action)
{
    if (m_simple) {
        if (action >= 0) {
            m_action |= Bit(action);
        } else {
            // For the selection rider a negative action undoes the choice: if bit 0 is set it asks
            // for a restart, otherwise for a plain rewind. setupRider() consumes either bit.
            m_action |= Bit((m_action & Bit(0)) != 0 ? SIMPLE_RESTART : RELEASE);
        }
        return;
    }
    if (action < 0) {
        // A release without a crash is dropped; stored, bit 19 would end the next crash at once.
        if ((m_action & Bit(RIDER_CRASH)) != 0) {
            m_action |= Bit(RELEASE);
        }
        return;
    }
    if (action > RIDER_RESULT_END || actionBlocked_(action)) {
        return;
    }
    m_action |= Bit(action);
    if ((Bit(action) & ACTIONS) != 0) {
        // actionBlocked_ let the request through only with the other action bits clear, so the
        // highest bit is the one just set. The slot can be null for a light rider.
        if (clDrawMotion* motion = m_motions[5 + HighestBit(m_action & ACTIONS)]) {
            motion->setFrameToStart();
        }
    }
}

void clBikeModel::setupRider()
{
    clDrawObject* rider = getRider();
    clDrawMotion* motion = m_motions[0];
    if (rider == nullptr) {
        return;
    }
    setRiderPosition();
    if (motion == nullptr) {
        return;
    }
    // The selection pose idles between frames 30 and 90 and plays on from 90 when chosen.
    if ((m_action & Bit(RELEASE)) != 0) {
        motion->setFrameToStart();
        m_action &= ~Bit(RELEASE);
    } else if ((m_action & (Bit(0) | Bit(SIMPLE_RESTART))) == 0) {
        motion->shiftFrame(90.0f);
        if (motion->m_frame >= 90.0f) {
            motion->setFrame(30.0f);
        }
    } else if ((m_action & Bit(SIMPLE_RESTART)) != 0) {
        motion->setFrameToStart();
        m_action &= ~(Bit(0) | Bit(SIMPLE_RESTART));
    } else {
        // The jump to 90 happens on the first call after the choice; later calls find the frame at
        // 90 or beyond and play on to the end.
        if (motion->m_frame < 90.0f) {
            motion->setFrame(90.0f);
        }
        motion->shiftFrameToEnd();
    }
    rider->setMotion(motion);
    rider->effectMotion();
}

// Called once per frame. The lean is stepped before the layers because stepResults_ reads the new
// m_lean_weight, and blend_ comes last because it uses what the other steps leave behind.
void clBikeModel::setupRider(float speed, float maxSpeed, int /*btLevel*/, int btCount, int slip, float tilt,
                             float throttle)
{
    if (m_simple) {
        setupRider();
        return;
    }
    if (getRider() == nullptr) {
        return;
    }
    setRiderPosition();
    // A negative maxSpeed freezes the base motion while lean and layers go on.
    if (maxSpeed >= 0.0f) {
        stepBase_(speed, btCount, slip, throttle);
    }
    stepHandleLayer_(speed);
    stepLean_(tilt);
    stepLayers_();
    blend_();
}

// m_base is 1 for the stop motion and 2 for the throttle motion. Apart from a missing stop motion,
// a change of base waits until the motion in use has been wound back to its start.
void clBikeModel::stepBase_(float speed, int btCount, int slip, float throttle)
{
    const stBikeModelRow& row = *row_();
    clDrawMotion* stop = m_motions[1];
    clDrawMotion* accel = m_motions[2];
    if (speed < 0.1f) {
        if (m_base == 2 && accel != nullptr) {
            accel->shiftFrameToStart();
            // With no stop motion loaded the base stays at 2, resting on the first throttle frame.
            if (accel->m_frame <= accel->m_start && stop != nullptr) {
                stop->setFrameToStart();
                m_base = 1;
            }
        } else if (m_base == 1 && stop != nullptr) {
            stop->setFrameInterval(0.5f);
            stop->shiftFrameToEnd();
        }
        return;
    }
    if (m_base == 1) {
        // initRider can choose base 1 for a rider that has no stop motion; this brings him back to
        // the throttle motion once he moves.
        if (stop == nullptr) {
            m_base = 2;
            return;
        }
        stop->setFrameInterval(1.5f);
        stop->shiftFrameToStart();
        if (stop->m_frame <= stop->m_start && accel != nullptr) {
            accel->setFrameToStart();
            m_base = 2;
        }
        return;
    }
    if (accel == nullptr) {
        return;
    }
    if (btCount < 1 && slip < 1) {
        const float wanted = row.throttle_unit * throttle;
        // The throttle picks the frame: 0.5 * 40 is frame 20, a throttle over 1 takes throttle_max
        // and a negative one 0. The hand closes at twice the interval it opens with.
        const float target = wanted > row.throttle_unit ? row.throttle_max : std::max(wanted, 0.0f);
        accel->setFrameInterval(accel->m_frame > target ? 1.0f : 0.5f);
        accel->shiftFrame(target);
        return;
    }
    // Boosting: play on to the end and loop its last part.
    const float before = accel->m_frame;
    accel->setFrameInterval(1.0f);
    accel->shiftFrameToEnd();
    // On crossing throttle_max the frame is moved by throttle_unit - throttle_max. Both are 40 in
    // the five bike rows, so the shift is 0 there.
    if (before < row.throttle_max && accel->m_frame >= row.throttle_max) {
        accel->setFrame(accel->m_frame + row.throttle_unit - row.throttle_max);
    }
    if (accel->m_frame >= accel->m_end) {
        accel->setFrame(row.throttle_loop);
    }
}

// At a standstill the rider's hands follow the handlebar; once moving the layer fades.
void clBikeModel::stepHandleLayer_(float speed)
{
    const stBikeModelRow& row = *row_();
    clDrawMotion* motion = m_motions[0];
    stLayer& layer = m_layers[LAYER_HANDLE];
    // handle_full is a divisor below, and the traffic rows hold 0.
    if (motion == nullptr || row.handle_full <= 0.0f) {
        return;
    }
    // These two types turn the pose the other way at a standstill. For a handlebar at half of
    // handle_full, a sports bike shows frame 30 and the motard frame 90, and the layer's angle
    // changes sign too.
    const bool turns_in = speed <= 0.1f && (m_type == BIKE_MODEL_MOTARD || m_type == BIKE_MODEL_AMERICAN);
    const float d = m_handle_angle == 0.0f
                        ? 0.0f
                        : (turns_in ? 1.0f : -1.0f) * std::clamp(m_handle_angle / row.handle_full, -1.0f, 1.0f);
    motion->setFrame(row.handle_center + d * row.handle_range);
    if (speed < 0.1f) {
        layer.motion = 0;
        layer.contribution = -d * row.handle_full;
        layer.weight = std::min(layer.weight + 0.05f, 1.0f);
    } else if (layer.motion != LAYER_EMPTY) {
        layer.contribution = -d * row.handle_full;
        // The layer comes in over about 20 calls and leaves over about 10. At 0 it is emptied, so
        // this branch stops running and blend_ skips it.
        layer.weight -= 0.1f;
        if (layer.weight <= 0.0f) {
            layer = stLayer{};
        }
    }
}

void clBikeModel::stepLean_(float tilt)
{
    const stBikeModelRow& row = *row_();
    clDrawMotion* lean = m_motions[m_lean_motion];
    if (lean == nullptr) {
        return;
    }
    const float c = row.lean_center, h = row.lean_range;
    const float lo = c - h, hi = c + h;
    float target = c;
    if (tilt != 0.0f) {
        if (std::fabs(lean->m_frame - c) < 3.0f) {
            m_lean_motion = 3;
            lean->setFrameInterval(m_lean_interval);
        }
        // The sign is turned round: a tilt of about -0.48 gives a k of 0.5 and, with a centre and
        // range of 60, a target of frame 90.
        float k = std::clamp(tilt / -FULL_LEAN_TILT, -1.0f, 1.0f);
        // Off the curves these two types reach only 0.8 of the lean, and a frame more than 5 from
        // the centre is also drawn back by up to half a frame per call.
        if ((m_type == BIKE_MODEL_MOTARD || m_type == BIKE_MODEL_AMERICAN) && m_straight) {
            k *= 0.8f;
            if (lean->m_frame > c + 5.0f) {
                lean->setFrame(std::max(lean->m_frame - 0.5f, c + 5.0f));
            } else if (lean->m_frame < c - 5.0f) {
                lean->setFrame(std::min(lean->m_frame + 0.5f, c - 5.0f));
            }
        }
        target = c + k * h;
        // The exact comparison works because the clamp gives exactly 1 or -1 at full tilt.
        // lean_push is 0 for all five bikes, so their target stays at the limit.
        if (target == lo) {
            target -= row.lean_push;
        } else if (target == hi) {
            target += row.lean_push;
        }
    }
    lean->setFrameInterval(m_lean_interval);
    lean->shiftFrame(target);
    const float frame = lean->m_frame;
    if ((frame <= lo && target <= lo) || (frame >= hi && target >= hi)) {
        m_lean_interval = 1.0f;
    } else {
        const float gap = std::fabs(target - frame);
        // The step speeds up and then lands softly: with a gap of 29 an interval of 1 becomes 3
        // and keeps growing by 2 until it is no longer below the gap, when it takes the gap
        // itself, but at least 1.
        m_lean_interval = m_lean_interval < gap ? m_lean_interval + 2.0f : std::max(gap, 1.0f);
    }
    // When lean_push has carried the frame past the range, reaching the motion's end sends it back
    // to the limit, so a held full lean repeats that last part.
    if (frame > hi && frame >= lean->m_end) {
        lean->setFrame(hi);
    } else if (frame < lo && frame <= lean->m_start) {
        lean->setFrame(lo);
    }
    // For the motard at frame 90 the share is 0.5, the weight 0.5 and the amount 0.305. blend_
    // multiplies the last two, so the handlebar turns by about 0.153.
    const float share = (lean->m_frame - c) / h;
    m_lean_weight = std::min(std::fabs(share), 1.0f);
    m_lean_amount = std::clamp(share, -1.0f, 1.0f) * row.lean_handle3;
}

// Drops each layer from the actions to the crash that shares a bit with the mask. A layer goes as
// a whole: all its bits are cleared and all its motions rewound, so a later request starts from
// the first frame. The handlebar and result layers are outside the loop.
void clBikeModel::cancel_(std::uint32_t bits)
{
    for (int layer = LAYER_ACTION; layer <= LAYER_CRASH; ++layer) {
        const stLayerUse& use = LAYER_USE[layer];
        if ((use.bits & bits) == 0) {
            continue;
        }
        for (int i = 0; i < use.motion_count; ++i) {
            if (clDrawMotion* motion = m_motions[use.first_motion + i]) {
                motion->setFrameToStart();
            }
        }
        m_action &= ~use.bits;
        m_layers[layer] = stLayer{};
    }
}

// Steps a one-shot layer's motion towards its end with its fades; true while it runs.
bool clBikeModel::stepFade_(int layer, int motion, float fadeIn, float fadeOut)
{
    clDrawMotion* m = m_motions[motion];
    // Without the motion the request can never finish, so its bits are cleared here; left set,
    // they would go on blocking other actions.
    if (m == nullptr) {
        m_action &= ~LAYER_USE[layer].bits;
        m_layers[layer] = stLayer{};
        return false;
    }
    m->shiftFrameToEnd();
    if (m->m_frame >= m->m_end) {
        m->setFrameToStart();
        m_action &= ~LAYER_USE[layer].bits;
        m_layers[layer] = stLayer{};
        return false;
    }
    m_layers[layer].motion = static_cast<std::uint8_t>(motion);
    m_layers[layer].weight = FadeWeight(*m, fadeIn, fadeOut);
    return true;
}

// Layers are stepped from weakest to strongest. A stronger one cancels those it covers only on
// reaching full weight, so they remain visible under its fade-in and vanish when they can no
// longer be seen.
void clBikeModel::stepLayers_()
{
    if ((m_action & ACTIONS) != 0) {
        stepFade_(LAYER_ACTION, 5 + HighestBit(m_action & ACTIONS), FADE, FADE);
    }
    if ((m_action & Bit(RIDER_WHEELIE)) != 0 && stepFade_(LAYER_WHEELIE, 11, FADE, FADE) &&
        m_layers[LAYER_WHEELIE].weight >= 1.0f) {
        cancel_(ACTIONS);
    }
    if ((m_action & Bit(RIDER_JUMP_START)) != 0) {
        if (clDrawMotion* m = m_motions[12]) {
            // There is no end test here: the last frame is held in the air and the bit stays set
            // until the landing motion at full weight cancels it.
            m->shiftFrameToEnd();
            m_layers[LAYER_JUMP_START].motion = 12;
            m_layers[LAYER_JUMP_START].weight = std::min((m->m_frame - m->m_start) / FADE, 1.0f);
            if (m_layers[LAYER_JUMP_START].weight >= 1.0f) {
                cancel_(ACTIONS);
            }
        } else {
            m_action &= ~Bit(RIDER_JUMP_START);
        }
    }
    if ((m_action & Bit(RIDER_JUMP_END)) != 0 && stepFade_(LAYER_JUMP_END, 13, FADE, 5.0f) &&
        m_layers[LAYER_JUMP_END].weight >= 1.0f) {
        cancel_(ACTIONS | Bit(RIDER_WHEELIE) | Bit(RIDER_JUMP_START));
    }
    if ((m_action & HITS) != 0) {
        // The left hit is taken if both bits are set, and the interval of 2 is set before the step
        // that uses it.
        const int motion = (m_action & Bit(RIDER_HIT_L)) != 0 ? 14 : 15;
        if (m_motions[motion] != nullptr) {
            m_motions[motion]->setFrameInterval(2.0f);
        }
        if (stepFade_(LAYER_HIT, motion, FADE, FADE) && m_layers[LAYER_HIT].weight >= 1.0f) {
            cancel_(ACTIONS | Bit(RIDER_WHEELIE) | Bit(RIDER_JUMP_END));
        }
    }
    if ((m_action & Bit(RIDER_CRASH)) != 0) {
        stepCrashLayer_();
    }
    if ((m_action & RESULT_BITS) != 0) {
        stepResults_();
    }
}

void clBikeModel::stepCrashLayer_()
{
    // Release is looked at first, so the crash motion does not advance on the frame that ends it.
    if ((m_action & Bit(RELEASE)) != 0) {
        releaseCrash_();
        return;
    }
    clDrawMotion* m = m_motions[16];
    if (m == nullptr) {
        m_action &= ~Bit(RIDER_CRASH);
        return;
    }
    const float before = m->m_frame;
    m->shiftFrameToEnd();
    // Only the player's rider is heard tumbling; the rivals' crashes are silent here.
    if (m_player && before < TUMBLE_FRAME && m->m_frame >= TUMBLE_FRAME) {
        nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(18));
    }
    stLayer& layer = m_layers[LAYER_CRASH];
    layer.motion = 16;
    // The crash has no fade-out; it stays at full weight on its last frame until the release.
    layer.weight = std::min((m->m_frame - m->m_start) / FADE, 1.0f);
    if (layer.weight >= 1.0f) {
        cancel_(ACTIONS | Bit(RIDER_WHEELIE) | Bit(RIDER_JUMP_END) | HITS);
    }
}

// The crash is over: the rider sits back on the bike, riding.
void clBikeModel::releaseCrash_()
{
    const stBikeModelRow& row = *row_();
    if (m_motions[1] != nullptr) {
        // Starting from the end of the stop motion lets stepBase_ wind it back and change to the
        // throttle motion as soon as the bike moves.
        m_motions[1]->setFrameToEnd();
        m_base = 1;
    } else if (m_motions[2] != nullptr) {
        m_motions[2]->setFrame(0.0f);
        m_base = 2;
    }
    if (m_motions[4] != nullptr) {
        m_motions[4]->setFrame(row.lean_center);
        m_motions[4]->setFrameInterval(1.0f);
    }
    m_lean_interval = 1.0f;
    m_lean_motion = 3;
    m_lean_weight = 0.0f;
    m_lean_amount = 0.0f;
    // The crash row's bits include the release request, so both are cleared together and the next
    // crash starts clean.
    cancel_(ACTIONS | Bit(RIDER_WHEELIE) | Bit(RIDER_JUMP_END) | HITS | Bit(RIDER_CRASH));
}

void clBikeModel::endResult_(int motion)
{
    if (m_motions[motion] != nullptr) {
        m_motions[motion]->setFrameToStart();
    }
    m_action &= ~RESULT_BITS;
    m_layers[LAYER_RESULT] = stLayer{};
}

void clBikeModel::stepResults_()
{
    const int pose = HighestBit(m_action & RESULTS);
    // An end request with no pose left is dropped; otherwise its bit would make actionBlocked_
    // refuse all requests that are not results.
    if (pose < 0) {
        m_action &= ~RESULT_BITS;
        return;
    }
    // Result bits and motions run in the same order: RIDER_WIN is bit 13, so 17 + 13 - 12 gives
    // motion 18.
    const int index = 17 + pose - RIDER_LOSE;
    clDrawMotion* m = m_motions[index];
    stLayer& layer = m_layers[LAYER_RESULT];
    const bool ending = (m_action & Bit(RIDER_RESULT_END)) != 0;
    if (m == nullptr) {
        endResult_(index);
        return;
    }
    // Losing and winning fade out by themselves when their motion ends, or earlier on a result
    // end, while the other poses hold until they are told to end and then stop at once.
    if (pose == RIDER_LOSE || pose == RIDER_WIN) {
        if (ending || m->m_frame >= m->m_end) {
            layer.weight -= 0.1f;
            if (layer.weight <= 0.0f) {
                endResult_(index);
            }
            return;
        }
        if (m_lean_weight > 0.8f) {
            // Not while leaning hard: the pose waits, its bit kept.
            layer = stLayer{};
            return;
        }
    } else if (ending) {
        endResult_(index);
        return;
    }
    // A continue pose repeats frames 100 to 160 until the continue end arrives, then plays to its
    // last frame and stays there.
    const bool loops =
        (pose == RIDER_CONTINUE_LOSE || pose == RIDER_CONTINUE_WIN) && (m_action & Bit(RIDER_CONTINUE_END)) == 0;
    if (loops) {
        m->shiftFrame(160.0f);
        if (m->m_frame >= 160.0f) {
            m->setFrame(100.0f);
        }
    } else {
        m->shiftFrameToEnd();
    }
    layer.motion = static_cast<std::uint8_t>(index);
    layer.weight = std::min(layer.weight + 0.1f, 1.0f);
}

// The base is set first, then the lean and the layers are laid over it by weight. The handlebar
// angle is mixed by the same weights, and the final pose replaces the one from setHandleAngle.
void clBikeModel::blend_()
{
    clDrawObject* rider = getRider();
    rider->setMotion(m_motions[m_base]);
    float w = 0.0f;
    if (m_lean_weight > 0.0f && m_motions[m_lean_motion] != nullptr) {
        rider->setMotion(m_motions[m_lean_motion], m_lean_weight);
        w = m_lean_amount * m_lean_weight;
    }
    for (const stLayer& layer : m_layers) {
        if (layer.weight > 0.0f && layer.motion != LAYER_EMPTY) {
            rider->setMotion(m_motions[layer.motion], layer.weight);
            // Only the handlebar layer has an angle of its own, so the others pull the bars
            // straight: 0.2 under a layer of weight 0.25 becomes 0.15, and under a full crash 0.
            w = (1.0f - layer.weight) * w + layer.weight * layer.contribution;
        }
    }
    rider->effectMotion();
    poseHandle_(w);
}

void clBikeModel::initRider(bool standing)
{
    // The simple rider has only motion 0, which none of the resets below are meant for.
    if (m_rider_object == nullptr || m_simple) {
        return;
    }
    const stBikeModelRow& row = *row_();
    for (clDrawMotion* motion : m_motions) {
        if (motion != nullptr) {
            motion->setFrameInterval(1.0f);
            motion->setFrameToStart();
        }
    }
    // This has to follow the rewind above, since upright is lean_center and not the start of these
    // motions.
    for (int i : {3, 4}) {
        if (m_motions[i] != nullptr) {
            m_motions[i]->setFrame(row.lean_center);
        }
    }
    m_action = 0;
    m_lean_motion = 3;
    m_lean_interval = 1.0f;
    m_lean_weight = 0.0f;
    m_lean_amount = 0.0f;
    m_base = standing ? 1 : 2;
    // A standing rider begins at the end of the stop motion, the same state releaseCrash_ leaves.
    if (standing && m_motions[1] != nullptr) {
        m_motions[1]->setFrameToEnd();
    }
    m_layers.fill(stLayer{});
    m_rider_object->setMotion(m_motions[m_base]);
    m_rider_object->effectMotion();
}
