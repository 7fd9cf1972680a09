// CSV sheets: the lamp sheet read from its file into the lamp patterns and played, and
// the cells of a parsed sheet read as texts, integers and decimals and searched.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/io/clLampSwitch.h"
#include "common/util/clCSVObject.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Volatile, so the compiler has to keep the reads whose results are added here.
volatile float l_sink = 0.0f;

void ReadCells(const clCSVObject& sheet)
{
    const unsigned rows = sheet.getRowCount();
    // Goes one row and one cell past the end on purpose: a sheet of 3 rows is also asked for row
    // 3. The bound of 64 keeps a large sheet quick.
    for (unsigned y = 0; y <= rows && y < 64; ++y) {
        const unsigned cells = static_cast<unsigned>(sheet.getRow(y).size());
        for (unsigned x = 0; x <= cells && x < 64; ++x) {
            l_sink = l_sink + static_cast<float>(sheet.getCellInt(x, y)) + sheet.getCellFloat(x, y) +
                     static_cast<float>(sheet.getCell(x, y).size());
        }
    }
    const std::string& probe = sheet.getCell(1, 1);
    // 4000000000 fits an unsigned but would turn negative as a 32-bit int, so it tries the far end
    // of the index range.
    l_sink = l_sink + static_cast<float>(sheet.getColumnNo(probe, 0, 0, 0, 0) + sheet.getRowNo(probe, 1, 0, 0, 0) +
                                         sheet.getColumnNo("//", 0, rows, 2, 2) +
                                         sheet.getRowNo(probe, 4000000000u, 0, 4000000000u, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    nsFuzz::EnterWorkFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Written before any clLampSwitch exists, so the lamps can't meet the sheet of an earlier
    // input.
    nsFuzz::WriteFile(clLampSwitch::SHEET_PATH, text);
    {
        clLampSwitch lamps;
        lamps.startAttract();
        for (int i = 0; i < 4; ++i) {
            lamps.update();
        }
        // Switches the same object over in the middle of its attract play.
        lamps.startRace(true);
        lamps.setBrake(true);
        for (int i = 0; i < 4; ++i) {
            lamps.update();
        }
    }
    clCSVObject sheet;
    sheet.parse(text);
    ReadCells(sheet);
    // Comes after the reads, so that they see the sheet as parsed.
    sheet.setCell("x", 0, 0);
    return 0;
}
