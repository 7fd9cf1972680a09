#pragma once

#include "common/system/clMenuService.h"

// The in-menu overlay as the frame loop reaches it: the program's wiring makes one and
// keeps it for the whole run; it updates and draws whichever overlay exists.
class clMenuManagerService final : public clMenuService {
public:
    void update() override;
    void draw() override;

private:
    teSingletonRegistration<clMenuService> m_registration{this};
};
