#include "network/BattleRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>

#include "tests/support/common/TempFolder.h"
#include "tests/support/network/BattleRecordFloats.h"
#include "tests/support/network/BattleRecordIntegers.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/RecordedRecords.h"
#include "tests/support/race/RecordedBattlePlay.h"

namespace {

// Frames of the recorded play: past its first lap, a minute.
constexpr int PLAY_FRAMES = 3000;

template <class T>
T ReadAt(const void* record, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof(value));
    return value;
}

TEST(BattleRecords, HaveTheWireSizesAndPlaces)
{
    EXPECT_EQ(sizeof(_battlemenuserver), 20u);
    EXPECT_EQ(sizeof(_battlemenumaster), 16u);
    EXPECT_EQ(sizeof(_battlemenudata), 16u);
    EXPECT_EQ(sizeof(_battleserver), 12u);
    EXPECT_EQ(sizeof(_battlemaster), 848u);
    EXPECT_EQ(sizeof(_battledata), 432u);
    EXPECT_EQ(offsetof(_battledata, player), 108u);
    EXPECT_EQ(offsetof(_battledata, player) + sizeof(_battleplayer), 368u);
    EXPECT_EQ(offsetof(_battlemaster, enemy) + sizeof(_battlemaster::enemy), 844u);
}

TEST(BattleRecords, ResetMenuRecordsReadTheirDefaults)
{
    _battlemenudata menu;
    menu.word = 0xffffffffu;
    menu.attract = 9;
    ASSERT_TRUE(clearBATTLEmenuData(&menu));
    EXPECT_EQ(menu.getSeat(), 3);
    EXPECT_EQ(menu.getCourse(), 2);
    EXPECT_EQ(menu.word >> 31, 1u) << "rubber band";
    EXPECT_EQ(menu.getBikeColor(), 3) << "the colour survives the reset";
    EXPECT_EQ(menu.word & ~(3u << 17), _battlemenudata::DEFAULT_WORD);
    EXPECT_EQ(menu.attract, 0);

    _battlemenumaster master;
    master.bits = 0xff;
    master.timer = 2.0f;
    ASSERT_TRUE(clearBATTLEmenuMaster(&master));
    EXPECT_EQ(master.getCourse(), 7);
    EXPECT_EQ(master.getLapCode(), 0);
    EXPECT_TRUE(master.isRubberBand());
    EXPECT_EQ(master.bits, 0x47);
    EXPECT_EQ(master.timer, 15.0f);

    _battlemenuserver server;
    server.word = 0;
    server.group[2] = -1;
    ASSERT_TRUE(clearBATTLEmenuServer(&server));
    EXPECT_EQ(server.getSeat(), 7);
    EXPECT_EQ(server.timer, 15.0f);
    EXPECT_EQ(server.group[2], 0);
    EXPECT_EQ(server.id, 0x02);
}

TEST(BattleRecords, ResetRaceRecordsKeepOnlyTheirCarriedFields)
{
    _battledata data;
    std::memset(static_cast<void*>(&data), 0x5a, sizeof(data));
    ASSERT_TRUE(clearBATTLEdata(&data));
    EXPECT_EQ(data.id, 0x0A);
    EXPECT_EQ(data.checksum, 0);
    EXPECT_EQ(data.getSeat(), 7);
    EXPECT_EQ(data.raceClock, -1.0f);
    EXPECT_EQ(data.goalTime, -1.0f);
    EXPECT_EQ(data.carHit, 0xffff);
    EXPECT_EQ(data.posture[0], 1.0f);
    EXPECT_EQ(data.posture[9], 0.0f);
    EXPECT_EQ(data.speed, 0.0f);
    // Kept: top speed, catch-up, lap of the lap tracking, frame tick, bike-hit correction.
    EXPECT_EQ(data.tick, 0x5a);
    EXPECT_EQ(data.trackLap, 0x5a);
    EXPECT_EQ(ReadAt<uint32_t>(&data, 92), 0x5a5a5a5au);
    EXPECT_EQ(ReadAt<uint32_t>(&data, 388), 0x5a5a5a5au);
    // The rider snapshot's start values, by their offsets in the race record.
    EXPECT_EQ(ReadAt<uint8_t>(&data, 108 + 53), 1);
    EXPECT_EQ(ReadAt<uint32_t>(&data, 108 + 64), 3u);
    EXPECT_EQ(ReadAt<uint32_t>(&data, 108 + 96), 250u);
    EXPECT_EQ(ReadAt<float>(&data, 108 + 100), 700.0f);
    EXPECT_EQ(ReadAt<float>(&data, 108 + 152), 5.5f);
    EXPECT_EQ(ReadAt<uint8_t>(&data, 108 + 160), 1);
    EXPECT_EQ(ReadAt<float>(&data, 108 + 168), 260.0f);
    EXPECT_EQ(ReadAt<float>(&data, 108 + 224), 500.0f);
    EXPECT_EQ(ReadAt<uint32_t>(&data, 108 + 256), 1u);
    EXPECT_EQ(ReadAt<uint32_t>(&data, 108 + 84), 0u);

    _battlemaster master;
    std::memset(static_cast<void*>(&master), 0x33, sizeof(master));
    ASSERT_TRUE(clearBATTLEmaster(&master));
    EXPECT_EQ(master.header[0], 0x05);
    EXPECT_EQ(master.rank[3], -1);
    EXPECT_EQ(master.trafficSlot[19], -1);
    EXPECT_EQ(master.counter, 0x33) << "the packet counter survives the reset";
    EXPECT_EQ(master.frames, 0);

    _battleserver server;
    server.joins = 0x0f;
    ASSERT_TRUE(clearBATTLEserver(&server));
    EXPECT_EQ(server.joins, 0);
}

TEST(BattleRecords, ResettingNoRecordFails)
{
    EXPECT_FALSE(clearBATTLEmenuServer(nullptr));
    EXPECT_FALSE(clearBATTLEmenuMaster(nullptr));
    EXPECT_FALSE(clearBATTLEmenuData(nullptr));
    EXPECT_FALSE(clearBATTLEserver(nullptr));
    EXPECT_FALSE(clearBATTLEmaster(nullptr));
    EXPECT_FALSE(clearBATTLEdata(nullptr));
}

TEST(BattleRecords, TheChecksumSumsTheBodyAsSignedBytes)
{
    struct Case {
        uint8_t body[4];
        uint8_t low;
        uint8_t high;
    };
    for (const Case& c : {Case{{0xff, 0, 0, 0}, 0xff, 0xff}, Case{{1, 2, 3, 4}, 10, 0},
                          Case{{0x80, 0x80, 0, 0}, 0x00, 0xff}, Case{{0x7f, 0x7f, 0, 0}, 0xfe, 0}}) {
        _battleserver record;
        std::memcpy(&record.joins, c.body, 4);
        const std::string packet = SealedPacket(record);
        EXPECT_EQ(static_cast<uint8_t>(packet[2]), c.low) << int(c.body[0]);
        EXPECT_EQ(static_cast<uint8_t>(packet[3]), c.high) << int(c.body[0]);
        EXPECT_EQ(packet[0], 0x01);
    }
}

// Every float of every record that a receiver bounds (all but the engine's rpm-like ones
// and its brake force), in turn, at a finite value the game never produces (the largest
// floats, 2^31, which no int holds): the record is refused; as cleared, it is taken.
TEST(BattleRecords, AnExtremeFiniteValueInAnyFloatOfAnyRecordIsRefused)
{
    using nsBattleLimits::WORLD_BOX;
    _battledata data;
    clearBATTLEdata(&data);
    _battlemaster master;
    clearBATTLEmaster(&master);
    ASSERT_TRUE(nsBattleRecord::IsPlausible(data, WORLD_BOX));
    ASSERT_TRUE(nsBattleLimits::IsPlausible(master, WORLD_BOX));
    ASSERT_TRUE(nsBattleRecord::IsPlausible(_battlemenuserver{}));
    ASSERT_TRUE(nsBattleRecord::IsPlausible(_battlemenumaster{}));
    const float max = std::numeric_limits<float>::max();
    for (const float extreme : {max, -max, 2147483648.0f, -2147483648.0f}) {
        const std::vector<stRecordFloat> dataFloats = FloatsOfDataRecord();
        ASSERT_EQ(dataFloats.size(), 5u + 12 + 2 + 12 + 15 + 11 + 3 + 2 + 3 + 3 + 3);
        for (const stRecordFloat& field : dataFloats) {
            _battledata wild = data;
            PutFloat(wild, field.offset, extreme);
            EXPECT_FALSE(nsBattleRecord::IsPlausible(wild, WORLD_BOX)) << field.name << " " << extreme;
        }
        const std::vector<stRecordFloat> masterFloats = FloatsOfMasterRecord();
        ASSERT_EQ(masterFloats.size(), 40u + 40 + 20 + 2 * 37);
        for (const stRecordFloat& field : masterFloats) {
            _battlemaster wild = master;
            PutFloat(wild, field.offset, extreme);
            EXPECT_FALSE(nsBattleLimits::IsPlausible(wild, WORLD_BOX)) << field.name << " " << extreme;
        }
        _battlemenuserver menuServer;
        PutFloat(menuServer, TimerOfMenuServer().offset, extreme);
        EXPECT_FALSE(nsBattleRecord::IsPlausible(menuServer)) << extreme;
        _battlemenumaster menuMaster;
        PutFloat(menuMaster, TimerOfMenuMaster().offset, extreme);
        EXPECT_FALSE(nsBattleRecord::IsPlausible(menuMaster)) << extreme;
    }
}

// Every integer of every record that the game keeps short of its type's range, in turn,
// at a value the game never puts there (the type's extremes, one past what the records
// carry, an enumeration value beyond the enumeration): the record is refused. At every
// value the game's own producers put there in a recorded play (the rider's burning turn,
// engine, line point and laps; the rivals through their line changes and avoids; the
// traffic cars' points), put into the play's first record, and at the values the game's
// definitions give (BattleRecordIntegers), put into a reset record, it is taken.
TEST(BattleRecords, AnIntegerBeyondWhatTheGameProducesInAnyRecordIsRefused)
{
    using nsBattleLimits::WORLD_BOX;
    const TempWorkDir dir;
    const stRecordedBattlePlay play = RecordBattlePlay(PLAY_FRAMES);
    const auto check = [](const std::vector<stRecordInteger>& fields, auto reset, const auto& recorded,
                          auto plausible) {
        ASSERT_TRUE(plausible(reset));
        for (const stRecordInteger& field : fields) {
            for (const long long value : field.refused) {
                auto wild = reset;
                PutInteger(wild, field, value);
                EXPECT_FALSE(plausible(wild)) << field.name << " " << value;
            }
            for (const long long value : field.taken) {
                auto tame = reset;
                PutInteger(tame, field, value);
                EXPECT_TRUE(plausible(tame)) << field.name << " " << value;
            }
            if (!field.recorded) {
                continue;
            }
            ASSERT_FALSE(recorded.empty()) << field.name;
            std::set<long long> values;
            for (const auto& record : recorded) {
                values.insert(GetInteger(record, field));
            }
            for (const long long value : values) {
                auto played = recorded.front();
                PutInteger(played, field, value);
                EXPECT_TRUE(plausible(played)) << field.name << " " << value << " (recorded in play)";
            }
        }
    };
    _battledata data;
    clearBATTLEdata(&data);
    const std::vector<stRecordInteger> dataFields = IntegersOfDataRecord();
    ASSERT_EQ(dataFields.size(), 1u + 15 + 5 + 6);
    check(dataFields, data, RecordedDataRecords(play, 1),
          [](const _battledata& r) { return nsBattleRecord::IsPlausible(r, WORLD_BOX); });
    _battlemaster master;
    clearBATTLEmaster(&master);
    const std::vector<stRecordInteger> masterFields = IntegersOfMasterRecord();
    ASSERT_EQ(masterFields.size(), 4u + 2 * 20 + 2 * 7);
    check(masterFields, master, play.masters,
          [](const _battlemaster& r) { return nsBattleLimits::IsPlausible(r, WORLD_BOX); });
    check(IntegersOfMenuServer(), _battlemenuserver{}, std::vector<_battlemenuserver>{},
          [](const _battlemenuserver& r) { return nsBattleRecord::IsPlausible(r); });
    check(IntegersOfMenuData(), _battlemenudata{}, std::vector<_battlemenudata>{},
          [](const _battlemenudata& r) { return nsBattleRecord::IsPlausible(r); });
}

// The engine's gear is checked against the gearbox the record itself carries: the top
// gear of six passes, a seventh does not.
TEST(BattleRecords, AnEngineGearBeyondItsRecordsGearboxIsRefused)
{
    _battledata data;
    clearBATTLEdata(&data);
    egData engine = nsBattlePlayer::DecodeEngine(data.player.engine);
    struct Case {
        int gearCount;
        int gear;
        bool taken;
    };
    for (const Case& c : {Case{6, 5, true}, Case{6, 6, false}, Case{3, 2, true}, Case{3, 3, false}}) {
        engine.gearCount = c.gearCount;
        engine.gear = c.gear;
        nsBattlePlayer::EncodeEngine(engine, data.player.engine);
        EXPECT_EQ(nsBattleRecord::IsPlausible(data, nsBattleLimits::WORLD_BOX), c.taken)
            << c.gearCount << " " << c.gear;
    }
}

// What the game puts there passes: a timer anywhere in its count-down, a record's
// positions on the course or at the origin where it holds no vehicle, a standing rider.
TEST(BattleRecords, ValuesTheGameProducesPassAndPositionsOffTheCourseDoNot)
{
    _battlemenumaster menuMaster;
    for (const float timer : {15.0f, 0.5f, 0.0f, -40.0f}) {
        menuMaster.timer = timer;
        EXPECT_TRUE(nsBattleRecord::IsPlausible(menuMaster)) << timer;
    }
    menuMaster.timer = 15.5f;
    EXPECT_FALSE(nsBattleRecord::IsPlausible(menuMaster));
    const nsBattleLimits::stWorldBox course{1000.0f, -50000.0f, 2000.0f, 9000.0f, 50000.0f, 8000.0f};
    _battledata data;
    clearBATTLEdata(&data);
    EXPECT_TRUE(nsBattleRecord::IsPlausible(data, course)) << "a cleared record, at the origin";
    for (const float x : {1000.0f, 9000.0f, 999.0f, 9001.0f}) {
        data.posture[9] = x;
        data.posture[11] = 4000.0f;
        const bool on = x >= 1000.0f && x <= 9000.0f;
        EXPECT_EQ(nsBattleRecord::IsPlausible(data, course), on) << x;
        EXPECT_TRUE(nsBattleRecord::IsPlausible(data, nsBattleLimits::WORLD_BOX)) << x;
    }
}

}  // namespace
