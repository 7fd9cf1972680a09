#pragma once

#include "common/system/teSingleton.h"

// The cabinet link's state as the operator's screens show it: whether this cabinet's
// address conflicts with another's and how many seats are connected. The link
// registers it while it exists; with nothing registered the cabinet runs stand-alone
// and the screens show the link off.
class clLinkStatus {
public:
    // The error of an address another cabinet holds too.
    static constexpr int ERROR_ADDRESS_CONFLICT = 1;

    static clLinkStatus* getInstance() { return teSingleton<clLinkStatus>::getInstance(); }
    virtual ~clLinkStatus() = default;

    // The link's error, 0 for none.
    virtual int getErrorID() const = 0;
    // The seats connected now.
    virtual int getConnectCount() const = 0;
};
