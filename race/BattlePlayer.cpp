/*
 * Converts the burning turn's and the engine's state records to fixed-size byte blocks and back.
 * One field list per record pairs each field with its offset and hands both to a visitor; encoding
 * passes a visitor that writes, decoding one that reads, so the two directions can't disagree on
 * the layout. Nothing is range-checked here: decoded numbers may be NaN or out of bounds until
 * nsBattleLimits::IsPlausible has tested them.
 */
#include "race/BattlePlayer.h"

#include <cstring>
#include <type_traits>

namespace nsBattlePlayer {

namespace {

// One field at its offset in an encoded block: flags as one byte 0 or 1, numbers in
// their little-endian bytes.
template <class T>
void Put(uint8_t* bytes, std::size_t at, const T& field)
{
    if constexpr (std::is_same_v<T, bool>) {
        bytes[at] = field ? 1 : 0;
    } else {
        // The copy works at any alignment of the byte block, where a cast to T* would need an
        // aligned address.
        std::memcpy(bytes + at, &field, sizeof(T));
    }
}

// The inverse of Put. Numbers take their bits unchanged, whatever they are.
template <class T>
void Get(const uint8_t* bytes, std::size_t at, T& field)
{
    if constexpr (std::is_same_v<T, bool>) {
        // Comparing keeps the result a valid bool: a received byte of 7 becomes true, while
        // copying the 7 into a bool would make later reads of it undefined.
        field = bytes[at] != 0;
    } else {
        std::memcpy(&field, bytes + at, sizeof(T));
    }
}

// Visits every field of the burning turn's block with its offset.
template <class tVisit>
void BurningTurnFields(brn::btData& d, tVisit visit)
{
    // A field left out of this list still compiles: its bytes are sent as 0 and its received value
    // is dropped.
    visit(offsetof(brn::btData, useFlag), d.useFlag);
    visit(offsetof(brn::btData, enabled), d.enabled);
    visit(offsetof(brn::btData, fired), d.fired);
    visit(offsetof(brn::btData, leanBand), d.leanBand);
    visit(offsetof(brn::btData, levelState), d.levelState);
    visit(offsetof(brn::btData, pointDown), d.pointDown);
    visit(offsetof(brn::btData, levelMax), d.levelMax);
    visit(offsetof(brn::btData, fireWait), d.fireWait);
    visit(offsetof(brn::btData, dashWait), d.dashWait);
    visit(offsetof(brn::btData, judge), d.judge);
    visit(offsetof(brn::btData, point), d.point);
    visit(offsetof(brn::btData, penaltyCount), d.penaltyCount);
    for (std::size_t i = 0; i < 3; ++i) {
        // Elements lie four bytes apart, so tpoint[2] goes 8 bytes past the array's start. The
        // stride must match the element size.
        visit(offsetof(brn::btData, tpoint) + 4 * i, d.tpoint[i]);
    }
    visit(offsetof(brn::btData, pointMax), d.pointMax);
    visit(offsetof(brn::btData, dash), d.dash);
    visit(offsetof(brn::btData, targetSpeed), d.targetSpeed);
    visit(offsetof(brn::btData, strength), d.strength);
    visit(offsetof(brn::btData, cameraZoom), d.cameraZoom);
    visit(offsetof(brn::btData, speedFactor), d.speedFactor);
    visit(offsetof(brn::btData, angleMin), d.angleMin);
    for (std::size_t i = 0; i < 3; ++i) {
        visit(offsetof(brn::btData, angleMax) + 4 * i, d.angleMax[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        visit(offsetof(brn::btData, speed) + 4 * i, d.speed[i]);
    }
    visit(offsetof(brn::btData, timeDown), d.timeDown);
    visit(offsetof(brn::btData, hitDown), d.hitDown);
}

// The engine's counterpart of BurningTurnFields, under the same rule: each field needs its own
// visit to travel.
template <class tVisit>
void EngineFields(egData& d, tVisit visit)
{
    visit(offsetof(egData, engineDrive), d.engineDrive);
    visit(offsetof(egData, reverse), d.reverse);
    visit(offsetof(egData, revLimit), d.revLimit);
    visit(offsetof(egData, shiftedUp), d.shiftedUp);
    visit(offsetof(egData, shiftedDown), d.shiftedDown);
    visit(offsetof(egData, maxSpeed), d.maxSpeed);
    visit(offsetof(egData, lastShiftSpeed), d.lastShiftSpeed);
    visit(offsetof(egData, rpm), d.rpm);
    visit(offsetof(egData, drawRpm), d.drawRpm);
    visit(offsetof(egData, driveSpeed), d.driveSpeed);
    visit(offsetof(egData, hitResist), d.hitResist);
    visit(offsetof(egData, throttle), d.throttle);
    visit(offsetof(egData, brakeForce), d.brakeForce);
    visit(offsetof(egData, revRate), d.revRate);
    visit(offsetof(egData, driveBonus), d.driveBonus);
    visit(offsetof(egData, boostTarget), d.boostTarget);
    visit(offsetof(egData, topGearExtra), d.topGearExtra);
    visit(offsetof(egData, drawRpmUp), d.drawRpmUp);
    visit(offsetof(egData, drawRpmDown), d.drawRpmDown);
    visit(offsetof(egData, minDrawRpm), d.minDrawRpm);
    visit(offsetof(egData, revUp), d.revUp);
    visit(offsetof(egData, load), d.load);
    visit(offsetof(egData, boostForce), d.boostForce);
    visit(offsetof(egData, gear), d.gear);
    visit(offsetof(egData, jitter), d.jitter);
    visit(offsetof(egData, gearCount), d.gearCount);
    visit(offsetof(egData, kind), d.kind);
    visit(offsetof(egData, dataSet), d.dataSet);
}

}  // namespace

void EncodeBurningTurn(const brn::btData& block, uint8_t* out)
{
    // The visits skip padding, so without this those bytes would keep whatever the buffer held.
    // The caller's buffer must have room for the full BURNING_TURN_SIZE bytes.
    std::memset(out, 0, BURNING_TURN_SIZE);
    // The field list takes a mutable reference because decoding writes through it, so a const
    // block has to be copied first.
    brn::btData copy = block;
    BurningTurnFields(copy, [out](std::size_t at, const auto& field) { Put(out, at, field); });
}

void EncodeEngine(const egData& block, uint8_t* out)
{
    std::memset(out, 0, ENGINE_SIZE);
    egData copy = block;
    EngineFields(copy, [out](std::size_t at, const auto& field) { Put(out, at, field); });
}

brn::btData DecodeBurningTurn(const uint8_t* bytes)
{
    // Value-initialized, so that no member is left indeterminate, even one the list doesn't visit.
    brn::btData block{};
    BurningTurnFields(block, [bytes](std::size_t at, auto& field) { Get(bytes, at, field); });
    return block;
}

egData DecodeEngine(const uint8_t* bytes)
{
    egData block{};
    // The block is taken by reference, so the visitor's writes land in the object returned below.
    EngineFields(block, [bytes](std::size_t at, auto& field) { Get(bytes, at, field); });
    return block;
}

}  // namespace nsBattlePlayer
