#pragma once

#include <memory>

#include "testmode/enTestModeId.h"

class clTestMode;
class clTestModeScreen;

// The screen of test-mode id `id` on `owner`; null for an id outside 0..18.
std::unique_ptr<clTestModeScreen> CreateTestModeScreen(enTestModeId id, clTestMode* owner);
// The title line of screen `id`; empty outside 0..18.
const char* TestModeTitle(enTestModeId id);
