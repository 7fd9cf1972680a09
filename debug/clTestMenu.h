#pragma once

#include "debug/clMenu.h"
#include "debug/clTestBase.h"

// The vehicle tests' menu, "Test Menu" at (0, 20): "Bike Test" with the bike type (0 to
// 8) and colour (0 to 3), "RigidBody Test" and "View Test". A decided row starts its
// test; button 8 goes back to the developer top menu. While it is built the console
// shows page 6, where the bike test writes its read-outs.
class clTestMenu final : public clTestBase, public clMenu {
public:
    clTestMenu();
    void run() override;
    void draw() override;
    void event(enEvent kind, int index, int id) override;
};
