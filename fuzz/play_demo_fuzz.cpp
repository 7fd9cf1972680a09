// Demo-play records as the demo-play manager reads them from "data/playdemo/": five files
// in one input, every record selected and asked for its window, cameras and ghost name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "race/clPlayDemoManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    const auto files = nsFuzz::Split(data, size, nsFuzz::FILE_SEPARATOR, clPlayDemoManager::DATA_NUM);
    for (int i = 0; i < clPlayDemoManager::DATA_NUM; ++i) {
        nsFuzz::WriteFile(std::string("data/playdemo/") + clPlayDemoManager::playdemofile[i].file, files[i]);
    }
    clPlayDemoManager manager;
    manager.getMemberString();
    for (int course = -1; course <= clPlayDemoManager::DATA_NUM; ++course) {
        manager.dataChange(course);
        manager.setDataNumber(course);
        manager.getMode();
        manager.getCourse();
        manager.getGhostName();
        manager.getCameraID(manager.getStartFrame());
        manager.getCameraID(manager.getEndFrame());
    }
    return 0;
}
