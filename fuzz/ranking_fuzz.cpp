// The ranking files: a time-attack and a battle record file decoded and judged as a
// start judges them, the base file run as a save file, and a defaults sheet read into a
// course's table.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/file/clFileSaveSystem.h"
#include "fuzz/FuzzSupport.h"
#include "race/ranking/clDefaultLoader.h"
#include "race/ranking/clRankingDataManager.h"
#include "race/ranking/clRankingManager.h"

namespace {

volatile unsigned l_sink = 0;

// A save copy holding `payload`, its check sums right.
std::string SaveCopy(const std::string& payload)
{
    const uint16_t sum = GenerateCheckSum(payload.data(), static_cast<unsigned short>(payload.size()));
    const std::string sumBytes{static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8)};
    return sumBytes + payload + sumBytes;
}

template <class RECORD>
void JudgeRecord(const std::string& bytes)
{
    RECORD record;
    if (record.read(bytes)) {
        l_sink = l_sink + (RECORD::isSumValid(bytes) ? 1u : 0u) + static_cast<unsigned>(record.getFileName().size()) +
                 record.getName().getChar(4) + static_cast<unsigned>(record.getBike() + record.getTransmission());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    // The input holds a time-attack record, a battle record, the base file's text and a
    // defaults sheet.
    const auto files = nsFuzz::Split(data, size, nsFuzz::FILE_SEPARATOR, 4);
    JudgeRecord<tRankingRecordTA>(std::string(files[0]));
    JudgeRecord<tRankingRecordBT>(std::string(files[1]));
    const std::string base(files[2]);
    nsFuzz::WriteFile("save0/ranking/base.dat", SaveCopy(base));
    l_sink = l_sink + (clRankingDataManager::checkBoot() ? 1u : 0u);
    nsFuzz::WriteFile("data/excel/ranking/rank_ta.csv", files[3]);
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        tRankingTableTA table("ranking/ta/", clDefaultLoaderTA("data/excel/ranking/rank_ta.csv", course));
        table.load();
        l_sink = l_sink + static_cast<unsigned>(table.size()) + static_cast<unsigned>(table.getData(0).getTime()) +
                 static_cast<unsigned>(table.getRanking(60.0f));
    }
    return 0;
}
