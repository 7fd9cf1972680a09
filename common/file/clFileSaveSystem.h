#pragma once

#include <atomic>

// The mirrored save files through which every persistent record is written.
class clFileSaveSystem {
public:
    // True when a save file was closed since the flag was last cleared; the frame loop
    // then syncs the disks at the end of the drawn frame.
    static bool isSave() { return s_save_flag.load(); }
    static void clearSaveFlag() { s_save_flag.store(false); }
    static void setSaveFlag() { s_save_flag.store(true); }

private:
    static inline std::atomic<bool> s_save_flag{false};
};
