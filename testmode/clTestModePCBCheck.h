#pragma once

#include "testmode/clTestModeScreen.h"

// I/O PCB CHECK: whether the I/O board is in use ("CONNECT OK" in green, else
// "CONNECT NG" in red) and the identification the board gave when it was set up at
// start, with the cabinet link's state; EXIT leads back to I/O TEST.
class clTestModePCBCheck final : public clTestModeScreen {
public:
    explicit clTestModePCBCheck(clTestMode* owner);
    void update() override;

private:
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawConnection_() const;
};
