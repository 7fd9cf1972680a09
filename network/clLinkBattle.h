#pragma once

#include "common/system/teSingleton.h"
#include "network/BattleRecords.h"

// What the link asks of the linked battle state: whether one exists (the registration),
// this cabinet's seat, whether a new server record has just come in, and the six
// received battle records, each whole with its header. The battle state registers it;
// without one the link leaves received bytes waiting and dispatches nothing.
class clLinkBattle {
public:
    static clLinkBattle* getInstance() { return teSingleton<clLinkBattle>::getInstance(); }
    virtual ~clLinkBattle() = default;

    virtual int getPCBID() const = 0;
    virtual bool isServerPacket() const = 0;

    // Called on the network thread.
    virtual void reciveBATTLEserver(const _battleserver& record) = 0;
    virtual void reciveBATTLEmaster(const _battlemaster& record) = 0;
    virtual void reciveBATTLEdata(const _battledata& record) = 0;
    virtual void reciveBATTLEmenuServer(const _battlemenuserver& record) = 0;
    virtual void reciveBATTLEmenuMaster(const _battlemenumaster& record) = 0;
    virtual void reciveBATTLEmenuData(const _battlemenudata& record) = 0;
};
