#pragma once

#include <string>
#include <unordered_map>

#include "common/system/teSingleton.h"

// The sizes of the data files the file cache reads, taken once at start-up so that an
// entry can size its buffer without touching the disk during play. Keys are paths as
// the listing gives them ("data/model/..."), without a leading "./".
class clFileSizeManager {
public:
    clFileSizeManager();
    ~clFileSizeManager() = default;
    clFileSizeManager(const clFileSizeManager&) = delete;
    clFileSizeManager& operator=(const clFileSizeManager&) = delete;

    static clFileSizeManager* getInstance() { return teSingleton<clFileSizeManager>::getInstance(); }

    // The file's size in bytes; a path not found at start-up (or found empty) is printed
    // and asked of the file system, 0 when it does not exist.
    int getSize(const char* path) const;

private:
    teSingletonRegistration<clFileSizeManager> m_registration{this};
    std::unordered_map<std::string, int> m_sizes;
};
