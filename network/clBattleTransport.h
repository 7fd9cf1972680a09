#pragma once

#include "common/system/teSingleton.h"

// What the linked battle state asks of the link it sends over: whether a seat is counted
// connected, whether the link reports an error (then the state sends nothing), and the
// sending of a sealed record to a seat. The link registers itself for its lifetime; a
// test's in-memory link for many battle states registers its own.
class clBattleTransport {
public:
    static clBattleTransport* getInstance() { return teSingleton<clBattleTransport>::getInstance(); }
    virtual ~clBattleTransport() = default;

    virtual bool isConnect(int seat) const = 0;
    virtual int getErrorID() const = 0;
    virtual bool send(int seat, const char* data, int length) = 0;
};
