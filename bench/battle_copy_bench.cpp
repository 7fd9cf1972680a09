// The linked battle state's once-a-frame copy of what the network thread received into
// the game side (every ring entry and the menu records, under the receive lock), with
// and without records arriving in between, the master ring's ordered insert, and the
// seal of a race record (its checksum, taken again by each receiver).
#include <benchmark/benchmark.h>

#include <cstring>

#include "network/BattleRecords.h"
#include "network/clBattle.h"

namespace {

void BM_BattleCopy(benchmark::State& state)
{
    clBattle battle;
    _battledata data;
    for (auto _ : state) {
        if (state.range(0) != 0) {
            for (int seat = 0; seat < clBattle::SEAT_NUM; ++seat) {
                data.setSeat(seat);
                data.frame += 1;
                battle.reciveBATTLEdata(data);
            }
        }
        battle.readReciveBuffer();
        benchmark::DoNotOptimize(battle.getDataRing(0).current());
    }
}
BENCHMARK(BM_BattleCopy)->Arg(0)->Arg(1);

void BM_BattleMasterInsert(benchmark::State& state)
{
    clBattle battle;
    _battlemaster master;
    clearBATTLEmaster(&master);
    uint32_t frame = 0;
    for (auto _ : state) {
        frame += 1;
        std::memcpy(master.header + 4, &frame, sizeof(frame));
        battle.reciveBATTLEmaster(master);
    }
    benchmark::DoNotOptimize(battle.getMasterRing().current());
}
BENCHMARK(BM_BattleMasterInsert);

void BM_BattleRecordSeal(benchmark::State& state)
{
    _battledata data;
    clearBATTLEdata(&data);
    for (auto _ : state) {
        data.frame += 1;
        nsBattleRecord::Seal(reinterpret_cast<char*>(&data), sizeof(data));
        benchmark::DoNotOptimize(data.checksum);
    }
}
BENCHMARK(BM_BattleRecordSeal);

}  // namespace
