#include "tests/support/common/ProgramData.h"

const char* SourceRoot() { return TEST_SOURCE_ROOT; }

void LinkProgramData(const std::filesystem::path& root)
{
    const std::filesystem::path source = std::filesystem::path(SourceRoot()) / "data";
    std::filesystem::create_directories(root / "data");
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::filesystem::path link = root / "data" / entry.path().filename();
        if (!std::filesystem::exists(link)) {
            std::filesystem::create_directory_symlink(entry.path(), link);
        }
    }
}
