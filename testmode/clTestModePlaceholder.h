#pragma once

#include "testmode/clTestModeScreen.h"

// A screen not built yet: its title and EXIT, which leads back to the top menu.
class clTestModePlaceholder final : public clTestModeScreen {
public:
    clTestModePlaceholder(clTestMode* owner, enTestModeId id, const char* title);
    void update() override;

private:
    const char* m_title;
};
