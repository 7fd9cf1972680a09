/*
 * Keeps the seven calibration values in file-level variables and moves them between the save file,
 * the callers and the input back-end. One table ties each file key to its variable, and both
 * reading and writing walk it. Loading falls back to start values when there is nothing usable in
 * memory or in the file. Neither reading nor setting a value reaches the back-end by itself:
 * setupToDevice() has to follow, as it does in init().
 */
#include "common/io/clHandleSetting.h"

#include <iostream>

#include "common/file/clFileSaveSystem.h"
#include "common/io/clInputDevice.h"
#include "common/io/clInputDeviceJamma.h"
#include "common/lua/clLuaObject.h"

namespace {

int32_t l_HandleCenter = 0;
int32_t l_HandleLeftMax = 0;
int32_t l_HandleRightMax = 0;
int32_t l_BrakeCenter = 0;
int32_t l_BrakeMax = 0;
int32_t l_AccelCenter = 0;
int32_t l_AccelMax = 0;

// The seven values with their file keys, in file order.
struct stEntry {
    const char* key;
    int32_t* value;
};
// Sets the order of the lines write() produces. Reading goes by key, so a key changed here no
// longer matches the files already stored.
const stEntry Entries[] = {
    {"HANDLE_CENTER", &l_HandleCenter}, {"HANDLE_LEFT_MAX", &l_HandleLeftMax}, {"HANDLE_RIGHT_MAX", &l_HandleRightMax},
    {"BRAKE_CENTER", &l_BrakeCenter},   {"BRAKE_MAX", &l_BrakeMax},            {"ACCEL_CENTER", &l_AccelCenter},
    {"ACCEL_MAX", &l_AccelMax},
};

// All seven at zero stands for "no calibration"; a single non-zero value is enough for the set to
// be kept as it is.
bool AllZero()
{
    for (const stEntry& entry : Entries) {
        if (*entry.value != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void clHandleSetting::init()
{
    read();
    setupToDevice();
}

// These are the same constants the board back-end's own calibration variables start with, so
// falling back gives the conversion of a back-end that was never calibrated.
void clHandleSetting::useStartValues_()
{
    l_HandleCenter = clInputDeviceJamma::START_HANDLE_CENTER;
    l_HandleLeftMax = clInputDeviceJamma::START_HANDLE_LEFT_MAX;
    l_HandleRightMax = clInputDeviceJamma::START_HANDLE_RIGHT_MAX;
    l_BrakeCenter = clInputDeviceJamma::START_BRAKE_CENTER;
    l_BrakeMax = clInputDeviceJamma::START_BRAKE_MAX;
    l_AccelCenter = clInputDeviceJamma::START_ACCEL_CENTER;
    l_AccelMax = clInputDeviceJamma::START_ACCEL_MAX;
}

bool clHandleSetting::read()
{
    clFileSaveSystem file(LUA_FILE_NAME, "r");
    // A save file comes from outside the program: read without io and os.
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    file.setupLua(&lua);
    if (lua.isError()) {
        std::cout << "Lua Open Error!! - " << "common/handle_setting" << " " << __LINE__ << std::endl;
        // The variables have not been touched by the failed read, so values from an earlier read
        // or from the setters survive and are written back. Start values step in only when memory
        // holds nothing either.
        if (AllZero()) {
            useStartValues_();
        }
        write();
        return false;
    }
    for (const stEntry& entry : Entries) {
        *entry.value = lua.get<int>(entry.key);
    }
    // The script ran but gave only zeros, so the replacement set is stored and the result is still
    // true.
    if (AllZero()) {
        useStartValues_();
        write();
    }
    return true;
}

bool clHandleSetting::write()
{
    clFileSaveSystem file(LUA_FILE_NAME, "w", true);
    if (!file.isOpen()) {
        return false;
    }
    for (const stEntry& entry : Entries) {
        file.print("%s = %d\n", entry.key, *entry.value);
    }
    // The result is that of closing the file; the individual prints are not checked.
    return file.close();
}

// Changes the kept values only. The back-end goes on converting with the earlier ones until
// setupToDevice() is called.
bool clHandleSetting::clear()
{
    clFileSaveSystem::copyFromData(DEF_FILE_NAME, LUA_FILE_NAME);
    return read();
}

// Each of the three handle setters recomputes the symmetric steering ends from the centre and both
// locks. The ends are therefore final only after the right lock, the last of the three, has been
// handed over; until then they mix old and new values.
void clHandleSetting::setupToDevice()
{
    clInputDevice::setJammaHandleCenter(l_HandleCenter);
    clInputDevice::setJammaAccelCenter(l_AccelCenter);
    clInputDevice::setJammaBrakeCenter(l_BrakeCenter);
    clInputDevice::setJammaHandleLeftMax(l_HandleLeftMax);
    clInputDevice::setJammaHandleRightMax(l_HandleRightMax);
    clInputDevice::setJammaAccelMax(l_AccelMax);
    clInputDevice::setJammaBrakeMax(l_BrakeMax);
}

long clHandleSetting::getHandleCenter() { return l_HandleCenter; }
long clHandleSetting::getHandleLeftMax() { return l_HandleLeftMax; }
long clHandleSetting::getHandleRightMax() { return l_HandleRightMax; }
long clHandleSetting::getBrakeCenter() { return l_BrakeCenter; }
long clHandleSetting::getBrakeMax() { return l_BrakeMax; }
long clHandleSetting::getAccelCenter() { return l_AccelCenter; }
long clHandleSetting::getAccelMax() { return l_AccelMax; }
void clHandleSetting::setHandleCenter(long value) { l_HandleCenter = static_cast<int32_t>(value); }
void clHandleSetting::setHandleLeftMax(long value) { l_HandleLeftMax = static_cast<int32_t>(value); }
void clHandleSetting::setHandleRightMax(long value) { l_HandleRightMax = static_cast<int32_t>(value); }
void clHandleSetting::setBrakeCenter(long value) { l_BrakeCenter = static_cast<int32_t>(value); }
void clHandleSetting::setBrakeMax(long value) { l_BrakeMax = static_cast<int32_t>(value); }
void clHandleSetting::setAccelCenter(long value) { l_AccelCenter = static_cast<int32_t>(value); }
void clHandleSetting::setAccelMax(long value) { l_AccelMax = static_cast<int32_t>(value); }
