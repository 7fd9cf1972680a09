// Link datagrams as a cabinet receives them: runs of packets cut by their first byte,
// split anywhere, checksums right or wrong, seats right or wrong, numbers anything,
// handed seat by seat to the receiver, which dispatches each whole packet into the
// battle state. After each datagram the state copies what it took to its game side, as
// a frame does, and what the screens and the race read of it is used as they use it:
// every seat's current race record places and steps a bike as another cabinet's bike
// is, the merged menu timer sets a menu countdown. Whatever the bytes, every record the
// game side holds must be one the game can produce, and its use must stay defined (run
// under the undefined-behaviour sanitizer with its float-to-int checks).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/system/clClock.h"
#include "network/clBattle.h"
#include "network/clLinkFaults.h"
#include "network/clReciver.h"
#include "race/clPlayerBike.h"
#include "seq/race/clNetworkMatrix.h"
#include "seq/util/clMenuTimer.h"

namespace {

void Require(bool held)
{
    if (!held) {
        std::abort();
    }
}

// What the game side holds now must be within the game's limits.
void CheckGameSide(const clBattle& battle)
{
    using nsBattleLimits::WORLD_BOX;
    Require(nsBattleRecord::IsPlausible(battle.getReciveMenuServer()));
    Require(nsBattleRecord::IsPlausible(battle.getReciveMenuMaster()));
    Require(nsBattleLimits::IsPlausible(battle.getMasterRing().current(), WORLD_BOX));
    for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
        Require(nsBattleRecord::IsPlausible(battle.getDataRing(seat).current(), WORLD_BOX));
        Require(nsBattleRecord::IsPlausible(battle.getReciveMenuData(seat)));
    }
}

// Another cabinet's bike placed and stepped from its record, as the battle race does.
void StepRemoteBike(clPlayerBike& bike, const _battledata& record)
{
    bike.pop();
    clNetworkMatrix packed;
    std::copy(std::begin(record.posture), std::end(record.posture), packed.m);
    const clMatrix posture = packed.getMatrix();
    bike.setMatrix(&posture);
    bike.updateNetwork(&record.player);
    bike.update(record.steerInput, record.throttleInput, record.brakeInput, true, (record.triggers & 1) != 0,
                (record.triggers & 2) != 0, (record.triggers & 4) != 0, record.rubber, record.trackLap, false, true);
    bike.push();
    Require(bike.getBurningturnDash() >= 0);
}

}  // namespace

// The input: datagrams, each a seat byte (any value), a 16-bit little-endian length and
// that many bytes (fewer at the input's end).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static clLinkFaults faults(MonotonicClock());
    static clMenuTimer timer;
    clBattle battle;
    clReciver reciver(clBattle::SEAT_NUM, 40960, faults);
    clPlayerBike bike(0.0f, 0.0f, 0.0f, 0);
    bike.push();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const unsigned int seat = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        reciver.recive(seat % 6, reinterpret_cast<const char*>(data + at + 3), static_cast<int>(length));
        at += 3 + length;
        battle.readReciveBuffer();
        CheckGameSide(battle);
        for (int other = 0; other < clBattle::SEAT_NUM; ++other) {
            StepRemoteBike(bike, battle.getDataRing(other).current());
        }
        timer.set(battle.getReciveMenuServer().timer);
        timer.set(battle.getReciveMenuMaster().timer);
    }
    return 0;
}
