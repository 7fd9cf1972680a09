#pragma once

// The cabinet's control calibration: the raw board values of the steering centre and
// both full locks, and of the released and fully pulled throttle and brake. Kept for
// the whole process, stored in the mirrored save file "testmode/handle_setting.lua" as
// seven Lua assignments, and handed to the I/O board input back-end.
class clHandleSetting {
public:
    static constexpr const char* LUA_FILE_NAME = "testmode/handle_setting.lua";
    static constexpr const char* DEF_FILE_NAME = "data/save/testmode/handle_setting.lua";

    clHandleSetting() = delete;

    // Reads the stored calibration and applies it.
    static void init();
    // False when the stored text does not run. A calibration that is missing, does not
    // run or holds only zeros would pin the steering to full lock: the back-end's start
    // values take its place and are stored.
    static bool read();
    static bool write();
    // The factory copy replaces the stored file and is read.
    static bool clear();
    // Hands the values to the input back-end, which converts with them from now on.
    static void setupToDevice();

    static long getHandleCenter();
    static long getHandleLeftMax();
    static long getHandleRightMax();
    static long getBrakeCenter();
    static long getBrakeMax();
    static long getAccelCenter();
    static long getAccelMax();
    static void setHandleCenter(long value);
    static void setHandleLeftMax(long value);
    static void setHandleRightMax(long value);
    static void setBrakeCenter(long value);
    static void setBrakeMax(long value);
    static void setAccelCenter(long value);
    static void setAccelMax(long value);

private:
    static void useStartValues_();
};
