#pragma once

#include <array>
#include <memory>
#include <vector>

#include "network/clBattle.h"
#include "race/clEnemy.h"
#include "race/clGenerator.h"
#include "race/clOtherCar.h"
#include "seq/race/RaceSteps.h"
#include "seq/race/RaceVehicles.h"
#include "seq/race/clBattleBoost.h"
#include "seq/race/clBattleClock.h"
#include "seq/race/clBattleRankFilter.h"
#include "seq/race/clSeqBattle.h"
#include "seq/util/clDrawOtherCarManager.h"

// A rival's finish time from the master's frames since the start.
inline float RivalFinishSeconds(uint16_t frames) { return static_cast<float>(frames) * clBattleClock::FRAME_SECONDS; }

// The battle race's private record, shared by the files of the race. The own seat's
// model, bike, runner and voice are the scene's player; the seats point at them.
struct clSeqBattle::stPimpl : stRaceScene {
    // Which of a seat's records a report was last taken from, by the records' frame
    // stamps: a record that stays current while no newer one comes reports once. A
    // record stamped further ahead of the own frame count than any late record can be
    // is wild and reports nothing. Forgotten at the common start, where the counts begin
    // again.
    struct stReportStamp {
        int64_t taken = -1;
        bool isNew(uint32_t stamp, uint32_t frame) const
        {
            const int64_t at = stamp;
            return at > taken && at <= static_cast<int64_t>(frame) + DELAY_MAX;
        }
        void take(uint32_t stamp) { taken = stamp; }
    };
    // The steps a vehicle placed from a late record still owes this frame.
    struct stCatchUp {
        bool active = false;
        float steer = 0.0f;
        float accel = 0.0f;
        float brake = 0.0f;
        float boost = 0.0f;
        int lap = 0;
        int remaining = 0;
    };
    struct stSeat {
        bool present = false;
        int bikeType = 0;
        int colour = 1;
        clBikeModel* model = nullptr;
        clPlayerBike* bike = nullptr;
        std::unique_ptr<clBikeModel> ownedModel;
        std::unique_ptr<clPlayerBike> ownedBike;
        // Made after the model and ended before it.
        std::unique_ptr<clCarEffector> effector;
        // The own bike's is the scene's (cast from the course lamps); another seat's is
        // a blob under its bike, made and ended with its model.
        clShadow* shadow = nullptr;
        std::unique_ptr<clShadow> ownedShadow;
        int runner = -1;
        int voice = -1;
        // The last applied record of the seat, and a spare kept reset.
        _battledata applied;
        _battledata spare;
        // The seat's reports of a hit on the own bike and of a hit on a traffic car.
        stReportStamp bikeReport;
        stReportStamp carReport;
        // The own bike took an impact from a report this frame; its step has used the
        // impact up by the time its hit mark is set.
        bool impacted = false;
        clBattleBoost boost;
        // Another seat's records are of this race: it has been seen racing it. From then
        // on they report its laps.
        bool racing = false;
        int delay = 0;
        stCatchUp catchUp;
        int burningCount = 0;
        bool airborne = false;
        int sector = -1;
        bool displayed = true;
    };
    struct stRival : stRaceRival {
        int seat = 0;
        int bikeType = 0;
        // The master's frames from the start to the finish, as its record carries them (0
        // before it), and the same in seconds (−1 before it).
        uint16_t finishFrames = 0;
        float finishSeconds() const { return finishFrames > 0 ? RivalFinishSeconds(finishFrames) : -1.0f; }
        stCatchUp catchUp;
        int target = 0;
    };
    struct stOtherCar : stRaceCar {
        // Sent in the master record once; again only after the generator set it up anew.
        bool sent = false;
    };
    // One traffic entry of the master record applied to a local car.
    struct stSync {
        bool pending = false;
        bool synchronised = false;
        clMatrix before = clMatrix::identity();
        int delay = 0;
        int car = -1;
    };
    // The data record's flag set from the common start on.
    static constexpr uint8_t RACING_BIT = 0x08;
    // The master record's race-over flag and the menu record's winner bit.
    static constexpr uint8_t RACE_OVER_BIT = 0x02;
    static constexpr int TRAFFIC_TYPES = 4;
    static constexpr int TRAFFIC_COLORS = 3;

    std::array<stSeat, SEAT_NUM> seats;
    std::vector<stRival> rivals;
    std::unique_ptr<clGenerator> generator;
    std::vector<stOtherCar> traffic;
    std::array<std::unique_ptr<clBikeModel>, TRAFFIC_TYPES * TRAFFIC_COLORS> trafficModels;
    std::unique_ptr<clDrawOtherCarManager> trafficPool;
    std::array<stSync, _battlemaster::TRAFFIC_NUM> syncs;
    std::array<std::array<float, SEAT_NUM>, 2> offsets{};  // x, z by grid slot
    stVector3 cameraPos = {0.0f, 0.0f, 0.0f};

    int own = 0;
    int laps = 0;
    clBattleClock clock;
    // The seat whose running race this cabinet came to late: its first clock step joins
    // that seat's clock; -1 once joined, or at a common start.
    int joinSeat = -1;
    clBattleRankFilter rankFilter;
    bool newMaster = true;
    int masterDelay = 0;
    int trafficCatchUp = 0;
    bool trafficUpdated = false;
    uint8_t lastMasterCounter = 1;
    uint8_t tick = 1;
    double startTime = 0.0;
    int warning = 0;

    // This cabinet's records without a battle state, so that a race alone runs as a
    // master whose records nobody reads.
    _battledata aloneData;
    _battlemaster aloneMaster;
    // Where the vehicles of this course may be (its ground's bounds), the last received
    // records whose numbers the game can produce there, and how many times a frame
    // found a received record that it could not.
    nsBattleLimits::stWorldBox box = nsBattleLimits::WORLD_BOX;
    std::array<_battledata, SEAT_NUM> goodData;
    _battlemaster goodMaster;
    _battlemaster goodNewestMaster;
    int refused = 0;

    // From the race's end on, the role it ended with: the group's master then passes on
    // (a finish clears its play flag), while the race-over bit and the ranks to take are
    // in the records of the master that ended the race.
    bool roleKept = false;
    bool keptMaster = false;

    clBattle* battle() const { return clBattle::getInstance(); }
    bool isMaster() const
    {
        if (roleKept) {
            return keptMaster;
        }
        const clBattle* b = battle();
        return b == nullptr || b->isMaster();
    }
    _battledata& ownData() { return battle() != nullptr ? battle()->getData() : aloneData; }
    _battlemaster& ownMaster() { return battle() != nullptr ? battle()->getMasterData() : aloneMaster; }
    // The master record the frame reads: the received one, or this cabinet's own. A
    // received record with a number the game cannot produce on this course is not
    // taken: the last good one stands, as if no new record had come.
    const _battlemaster& currentMaster()
    {
        if (battle() == nullptr || isMaster()) {
            return ownMaster();
        }
        return taken_(battle()->getMasterRing().current(), goodMaster);
    }
    // The newest master record the link holds, which the result takes the race's end and
    // ranks from: the frame reads one a frame, and a cabinet with fewer frames a second
    // than the master falls behind its records (up to the ring's size, a second of the
    // master's frames), while a master that lost the race leaves its group, and stops
    // sending them, a frame or two after the end. Taken as the current one is.
    const _battlemaster& newestMaster()
    {
        if (battle() == nullptr || isMaster()) {
            return ownMaster();
        }
        const teBattleRing<_battlemaster>& ring = battle()->getMasterRing();
        return taken_(ring.at(ring.getWrite() - 1), goodNewestMaster);
    }
    // Seat 0..3's current record; this cabinet's own for its seat or without a link. Of
    // the received ones, as for the master record, the last that the game can produce.
    const _battledata& currentData(int seat)
    {
        if (battle() == nullptr || seat == own) {
            return ownData();
        }
        return taken_(battle()->getDataRing(seat).current(), goodData[static_cast<std::size_t>(seat)]);
    }
    template <class tRecord>
    const tRecord& taken_(const tRecord& received, tRecord& good)
    {
        using nsBattleLimits::IsPlausible;
        using nsBattleRecord::IsPlausible;
        if (IsPlausible(received, box)) {
            good = received;
        } else {
            refused += 1;
        }
        return good;
    }
    // The link's frame count; 0 without a battle state.
    uint32_t frame() const { return battle() != nullptr ? battle()->getFrame() : 0; }
    bool isOutsider(int seat) const { return battle() != nullptr && seat != own && battle()->isOutsider(seat); }
    int rivalCount() const { return static_cast<int>(rivals.size()); }
    clCPUSetUp* setUp() const { return clCPUSetUp::getInstance(); }
    stSeat& seat(int index) { return seats[static_cast<std::size_t>(index)]; }
    const _battlemenudata* menuOf(int seat) const;
    // The seats (bits 0..3) this race was built with, riders of other cabinets or this
    // one's: the players its start waits for (clBattleWaits::raceStart).
    int raceSeats() const;
    // Seat 0..3 has started this race: its record carries the racing bit and its menu
    // record shows the race. A cabinet still in the result of the battle before keeps
    // the bit of that race, so the bit alone says nothing of this one.
    bool hasStarted(int seat);
};
