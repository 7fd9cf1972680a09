/*
 * Maps a test-mode id to its title and to a function that builds its screen, both held in one
 * table so that the two lookups share their index and range check.
 */
#include "testmode/TestModeScreens.h"

#include "testmode/clTestModeBookKeeping.h"
#include "testmode/clTestModeClockSetting.h"
#include "testmode/clTestModeCoin.h"
#include "testmode/clTestModeGame.h"
#include "testmode/clTestModeHowToInitialize.h"
#include "testmode/clTestModeInitialize.h"
#include "testmode/clTestModeIO.h"
#include "testmode/clTestModeLamp.h"
#include "testmode/clTestModeMonitor.h"
#include "testmode/clTestModeOthers.h"
#include "testmode/clTestModePCBCheck.h"
#include "testmode/clTestModeSound.h"
#include "testmode/clTestModeSwitch.h"
#include "testmode/clTestModeTop.h"

namespace {

using tMaker = std::unique_ptr<clTestModeScreen> (*)(clTestMode*, enTestModeId);

// The id goes unused because T is built from the owner alone; the parameter stays so that the
// signature fits tMaker.
template <class T>
std::unique_ptr<clTestModeScreen> Make(clTestMode* owner, enTestModeId)
{
    return std::make_unique<T>(owner);
}

// One class serves six ids, so it needs the id to know which page it shows.
std::unique_ptr<clTestModeScreen> BookKeeping(clTestMode* owner, enTestModeId id)
{
    return std::make_unique<clTestModeBookKeeping>(owner, id);
}

struct stScreen {
    const char* title;
    tMaker make;
};

// The row number is the id: the bookkeeping pages take 11 to 16, and a screen added in the middle
// moves the ids after it.
const stScreen Screens[TEST_MODE_ID_NUM] = {
    {"MENU", &Make<clTestModeTop>},
    {"COIN OPTIONS", &Make<clTestModeCoin>},
    {"GAME OPTIONS", &Make<clTestModeGame>},
    {"I/O TEST", &Make<clTestModeIO>},
    {"SWITCH TEST", &Make<clTestModeSwitch>},
    {"I/O PCB CHECK", &Make<clTestModePCBCheck>},
    {"HOW TO I/F INITIALIZE", &Make<clTestModeHowToInitialize>},
    {"I/F INITIALIZE", &Make<clTestModeInitialize>},
    {"LAMP TEST", &Make<clTestModeLamp>},
    {"MONITOR TEST", &Make<clTestModeMonitor>},
    {"SOUND TEST", &Make<clTestModeSound>},
    {"BOOKKEEPING", &BookKeeping},
    {"BOOKKEEPING", &BookKeeping},
    {"BOOKKEEPING", &BookKeeping},
    {"BOOKKEEPING", &BookKeeping},
    {"BOOKKEEPING", &BookKeeping},
    {"BOOKKEEPING", &BookKeeping},
    {"OTHERS", &Make<clTestModeOthers>},
    {"CLOCK SETTING", &Make<clTestModeClockSetting>},
};

bool IsScreen(enTestModeId id) { return id >= 0 && id < TEST_MODE_ID_NUM; }

}  // namespace

std::unique_ptr<clTestModeScreen> CreateTestModeScreen(enTestModeId id, clTestMode* owner)
{
    return IsScreen(id) ? Screens[id].make(owner, id) : nullptr;
}

// The fallback is an empty string, not null, so the result can be passed on as text.
const char* TestModeTitle(enTestModeId id) { return IsScreen(id) ? Screens[id].title : ""; }
