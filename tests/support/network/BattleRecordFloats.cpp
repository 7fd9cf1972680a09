/*
 * Lists where floats of the battle records lie, as pairs of byte offset and name, using the
 * records' own offsetof values. Two helpers fill the list: one adds a counted run of floats, the
 * other walks a block from its first float field to its last. Nested structures are reached by
 * adding the member's offset to the outer one, so the offsets count from the start of the whole
 * record.
 */
#include "tests/support/network/BattleRecordFloats.h"

#include "network/BattleRecords.h"

namespace {

// `count` floats in a row from `offset`.
void AddRun(std::vector<stRecordFloat>& floats, std::size_t offset, std::size_t count, const std::string& name)
{
    // A run of one keeps the bare name, so topSpeed stays topSpeed, while three from player.aim
    // become player.aim[0] to player.aim[2], one float apart.
    for (std::size_t i = 0; i < count; ++i) {
        floats.push_back({offset + i * sizeof(float), count == 1 ? name : name + "[" + std::to_string(i) + "]"});
    }
}

// The floats of a block from its first to its last float field, every word between them
// a float.
void AddBlock(std::vector<stRecordFloat>& floats, std::size_t offset, std::size_t first, std::size_t last,
              const std::string& name)
{
    // The last offset is included: a block from 8 to 16 gives +8, +12 and +16. The number in the
    // name counts from the block's start, not the record's.
    for (std::size_t at = first; at <= last; at += sizeof(float)) {
        floats.push_back({offset + at, name + "+" + std::to_string(at)});
    }
}

// Takes a rival's snapshot from its first byte up to lean, so a field of another type put before
// lean would be listed as a float.
void AddRival(std::vector<stRecordFloat>& floats, std::size_t offset, const std::string& name)
{
    AddBlock(floats, offset, 0, offsetof(_battleenemy, lean), name);
}

}  // namespace

std::vector<stRecordFloat> FloatsOfDataRecord()
{
    std::vector<stRecordFloat> floats;
    AddRun(floats, offsetof(_battledata, speed), 5, "speed, steer and inputs");
    AddRun(floats, offsetof(_battledata, posture), 12, "posture");
    AddRun(floats, offsetof(_battledata, topSpeed), 1, "topSpeed");
    AddRun(floats, offsetof(_battledata, rubber), 1, "rubber");
    const std::size_t player = offsetof(_battledata, player);
    AddRun(floats, player + offsetof(_battleplayer, aim), 3, "player.aim");
    AddRun(floats, player + offsetof(_battleplayer, crashVector), 3, "player.crashVector");
    AddRun(floats, player + offsetof(_battleplayer, position), 3, "player.position");
    AddRun(floats, player + offsetof(_battleplayer, velocity), 3, "player.velocity");
    AddBlock(floats, player + offsetof(_battleplayer, burningTurn), offsetof(brn::btData, pointMax),
             offsetof(brn::btData, hitDown), "player.burningTurn");
    const std::size_t engine = player + offsetof(_battleplayer, engine);
    // The engine is taken in four spans so that the fields between them stay off the list; all
    // four share one base, which keeps the names distinct.
    AddBlock(floats, engine, offsetof(egData, maxSpeed), offsetof(egData, lastShiftSpeed), "player.engine");
    AddBlock(floats, engine, offsetof(egData, driveSpeed), offsetof(egData, throttle), "player.engine");
    AddBlock(floats, engine, offsetof(egData, revRate), offsetof(egData, topGearExtra), "player.engine");
    AddBlock(floats, engine, offsetof(egData, load), offsetof(egData, boostForce), "player.engine");
    AddRun(floats, offsetof(_battledata, bikeHitForce), 3, "bikeHitForce");
    AddRun(floats, offsetof(_battledata, bikeHitCorrection), 2, "bikeHitCorrection");
    AddRun(floats, offsetof(_battledata, raceClock), 1, "raceClock");
    AddRun(floats, offsetof(_battledata, goalTime), 1, "goalTime");
    AddRun(floats, offsetof(_battledata, distance), 1, "distance");
    AddRun(floats, offsetof(_battledata, carHitCorrection), 3, "carHitCorrection");
    AddRun(floats, offsetof(_battledata, carHitForce), 3, "carHitForce");
    return floats;
}

std::vector<stRecordFloat> FloatsOfMasterRecord()
{
    std::vector<stRecordFloat> floats;
    // There are two floats per car, so the index in the name counts floats, not cars.
    AddRun(floats, offsetof(_battlemaster, trafficPos), 2 * _battlemaster::TRAFFIC_NUM, "trafficPos");
    AddRun(floats, offsetof(_battlemaster, trafficTarget), 2 * _battlemaster::TRAFFIC_NUM, "trafficTarget");
    AddRun(floats, offsetof(_battlemaster, trafficSpeed), _battlemaster::TRAFFIC_NUM, "trafficSpeed");
    for (std::size_t rival = 0; rival < _battlemaster::ENEMY_NUM; ++rival) {
        AddRival(floats, offsetof(_battlemaster, enemy) + rival * sizeof(_battleenemy),
                 "enemy[" + std::to_string(rival) + "]");
    }
    return floats;
}

stRecordFloat TimerOfMenuServer() { return {offsetof(_battlemenuserver, timer), "menu server timer"}; }

stRecordFloat TimerOfMenuMaster() { return {offsetof(_battlemenumaster, timer), "menu master timer"}; }
