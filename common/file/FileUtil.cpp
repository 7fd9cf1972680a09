#include "common/file/FileUtil.h"

#include <filesystem>
#include <system_error>

bool Mkdir(const char* path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return true;
    }
    return std::filesystem::create_directory(path, error);
}
