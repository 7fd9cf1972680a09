#pragma once

#include <mutex>

#include "common/system/teSingleton.h"
#include "network/BattleRecords.h"

// What the link asks of the linked battle state: whether one exists (the registration),
// this cabinet's seat, whether a new server record has just come in, whether a seat may
// send a kind of record at all or is expected to, and the six received battle records, each whole with its
// header, each answering whether the state took it (it refuses a record whose numbers the
// game cannot produce); and what the link tells it: a seat lost. The battle state
// registers it; without one the link leaves received bytes waiting and dispatches
// nothing.
//
// The network thread looks the state up and hands it records as one step under the
// presence lock, which the state's creation and destruction take too: a state being
// destroyed is never handed a record. Lock order: the link's receive lock, the presence
// lock, the state's own receive lock.
class clLinkBattle {
public:
    static clLinkBattle* getInstance() { return teSingleton<clLinkBattle>::getInstance(); }
    static std::mutex& presenceLock()
    {
        static std::mutex lock;
        return lock;
    }
    virtual ~clLinkBattle() = default;

    virtual int getPCBID() const = 0;
    virtual bool isServerPacket() const = 0;

    // Called on the network thread.
    // Whether seat 0..3 holds the role that sends records of kind `id` (their first
    // byte): the server and master records name no sender, so only the sender's address
    // tells whether they come from the cabinet the battle state follows. The link drops
    // the record unheard when not. No seat the link does not count connected holds one.
    virtual bool isSender(int seat, uint8_t id) const = 0;
    // Whether seat 0..3, though no sender of kind `id` as isSender answers, sends them to
    // this cabinet as its own records say it should: a role this cabinet has not handed
    // to it yet. The link drops such a record as a role being handed over, not a fault.
    virtual bool isExpectedSender(int seat, uint8_t id) const = 0;
    // Whether the link counts seat 0..3 connected now.
    virtual bool isCounted(int seat) const = 0;
    // The link lost seat 0..3, which it counted connected. The seat may be heard again
    // before the game side's next update, as a new process whose record counts started
    // afresh (switched off and on while this cabinet's main loop stood still): the state
    // takes that process's records from the first, and its game side acts on the loss
    // all the same, at its next update.
    virtual void loseSeat(int seat) = 0;
    virtual bool reciveBATTLEserver(const _battleserver& record) = 0;
    virtual bool reciveBATTLEmaster(const _battlemaster& record) = 0;
    virtual bool reciveBATTLEdata(const _battledata& record) = 0;
    virtual bool reciveBATTLEmenuServer(const _battlemenuserver& record) = 0;
    virtual bool reciveBATTLEmenuMaster(const _battlemenumaster& record) = 0;
    virtual bool reciveBATTLEmenuData(const _battlemenudata& record) = 0;
};
