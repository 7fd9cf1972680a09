/*
 * The constructor stats each file listed in five data folders once and keeps its size under the
 * listed path; getSize answers from that table and turns to the disk only for a missing or zero
 * entry.
 */
#include "common/file/clFileSizeManager.h"

#include <sys/stat.h>

#include <iostream>

#include "common/file/FileUtil.h"

namespace {

struct stSearchPath {
    const char* folder;
    const char* pattern;
};

const stSearchPath SearchPath[] = {
    {"data/model/", "*.bin"},
    {"data/motion/", "*.bin"},
    {"data/texture/", "*.dds"},
    {"data/sprite/us/resource/", "*.dds"},
    {"data/anime/us/resource/", "*.anm"},
};

bool StatSize(const char* path, int& size)
{
    struct stat info;
    if (::stat(path, &info) != 0) {
        return false;
    }
    size = static_cast<int>(info.st_size);
    return true;
}

}  // namespace

clFileSizeManager::clFileSizeManager()
{
    for (const stSearchPath& search : SearchPath) {
        for (const std::string& path : GetFileLists(search.folder, search.pattern)) {
            int size = 0;
            if (StatSize(path.c_str(), size)) {
                m_sizes.emplace(path, size);
            }
        }
    }
}

int clFileSizeManager::getSize(const char* path) const
{
    // The lookup builds a std::string from the path, so it must not be null.
    const auto found = m_sizes.find(path);
    if (found != m_sizes.end() && found->second != 0) {
        return found->second;
    }
    // The fallback result is not stored, so each later call for this path prints and stats again.
    std::cout << path << std::endl;
    int size = 0;
    return StatSize(path, size) ? size : 0;
}
