/*
 * Ranking records are packed into bit strings, stored as save copies and, for time attack, read
 * back; default sheets are generated as CSV text. Both record kinds begin with CommonFields and
 * add their own tail before Pack fills in the check sum. ReadRankingRecordTA takes the fields back
 * in the same order and widths, so a change to CommonFields or RankingBytesTA has to be repeated
 * there. The sheets come from DefaultRankingEntry, whose numbers are turned into cell text by
 * DefaultRankingSheet and laid out by RankingSheetText.
 */
#include "tests/support/race/RankingWriter.h"

#include <cstdio>
#include <utility>

#include "common/file/clFileSaveSystem.h"
#include "common/util/Sjis.h"
#include "tests/support/common/SaveDataWriter.h"

namespace {

const char* const CourseNames[RANKING_COURSES] = {"Highway", "Yukiyama", "Honmachi", "Wangan", "Factory"};
const char* const BikeNames[] = {"NAKED", "SPORTS", "SCOOTER", "AMERICAN", "MOTARD"};
const char* const EntryNames[RANKING_RECORDS] = {"AKIRA", "BEN",  "CHIKA", "DAI", "EMI",   "FUMI", "GORO",
                                                 "HIRO",  "IZUMI", "JUN",  "KEN", "LEO",   "MAKI", "NAO",
                                                 "OSAMU", "PITA", "RYO",   "SAKI", "TAKA", "YUKI"};
// Added to a printable ASCII code other than the space, this gives the full-width form of the
// character: 'A' is 0x41, and 0x41 + 0xFEE0 = 0xFF21.
constexpr uint32_t FULL_WIDTH_OFFSET = 0xFEE0;
constexpr uint32_t BLANK = 0x3000;

// Packs (width, value) fields from bit 0 of byte 0 upwards, low bit first, padded with
// zero bits to a whole byte, with bytes 0-1 then set to the sum of the bytes after them.
std::string Pack(const std::vector<std::pair<int, uint32_t>>& fields)
{
    int bits = 0;
    for (const auto& field : fields) {
        bits += field.first;
    }
    // Rounds up to whole bytes: a time-attack record has 166 bits and takes 21 bytes, a battle
    // record has 143 and takes 18.
    std::string bytes(static_cast<size_t>((bits + 7) / 8), '\0');
    int at = 0;
    for (const auto& [width, value] : fields) {
        for (int i = 0; i < width; ++i, ++at) {
            // Only the low `width` bits of a value are stored, so a larger value loses its high
            // bits without any error.
            if ((value >> i & 1u) != 0) {
                bytes[static_cast<size_t>(at / 8)] |= static_cast<char>(1 << (at % 8));
            }
        }
    }
    // The sum leaves out its own two bytes and goes in low byte first. The fields must fill at
    // least two bytes, or the length would wrap around; the leading 16-bit field of CommonFields
    // sees to that.
    const uint16_t sum = GenerateCheckSum(bytes.data() + 2, static_cast<unsigned short>(bytes.size() - 2));
    bytes[0] = static_cast<char>(sum & 0xFF);
    bytes[1] = static_cast<char>(sum >> 8);
    return bytes;
}

std::vector<std::pair<int, uint32_t>> CommonFields(const stRankingFixture& record)
{
    // The zero field reserves bytes 0-1, which Pack overwrites with the check sum.
    std::vector<std::pair<int, uint32_t>> fields{{16, 0}};
    for (const uint32_t c : record.name) {
        fields.emplace_back(16, c & 0xFFFF);
    }
    fields.emplace_back(3, static_cast<uint32_t>(record.bike));
    fields.emplace_back(2, static_cast<uint32_t>(record.transmission));
    fields.emplace_back(32, static_cast<uint32_t>(record.id));
    return fields;
}

// Reads `width` bits, low bit first, the reverse of Pack. `at` moves on past them, so successive
// calls walk through the record and their order matters. The caller has to make sure that the
// bytes reach that far.
uint32_t Bits(const std::string& bytes, int& at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i, ++at) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[static_cast<size_t>(at / 8)]) >> (at % 8) & 1u)
                 << i;
    }
    return value;
}

// A cell as the sheet's CSV holds it: quoted when it holds a quotation mark, a comma or
// a line break (an empty quoted cell would read as one quotation mark).
std::string Quoted(const std::string& cell)
{
    // Searching byte by byte also works for Shift-JIS names, as the second byte of a two-byte
    // character is 0x40 or higher and so cannot equal any of these four.
    if (cell.find_first_of("\",\r\n") == std::string::npos) {
        return cell;
    }
    std::string text = "\"";
    for (const char c : cell) {
        text += c == '"' ? "\"\"" : std::string(1, c);
    }
    return text + "\"";
}

std::string SheetLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        line += (i == 0 ? "" : ",") + Quoted(cells[i]);
    }
    return line + "\r\n";
}

std::string SheetTime(int ms)
{
    char text[32];
    // 83456 ms becomes 1'23"456: 83456 / 60000 = 1, 83 % 60 = 23 and 83456 % 1000 = 456. The
    // quotation mark in the result makes Quoted wrap the cell and double the mark.
    std::snprintf(text, sizeof(text), "%d'%02d\"%03d", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

std::wstring FullWidth(const char* ascii)
{
    std::wstring wide;
    for (const char* c = ascii; *c != '\0'; ++c) {
        wide.push_back(static_cast<wchar_t>(static_cast<uint32_t>(*c) + FULL_WIDTH_OFFSET));
    }
    return wide;
}

}  // namespace

std::string RankingBytesTA(const stRankingFixture& record)
{
    std::vector<std::pair<int, uint32_t>> fields = CommonFields(record);
    fields.emplace_back(3, static_cast<uint32_t>(record.course));
    // 23 bits hold values up to 8388607, which leaves room for RANKING_DEFAULT_TIME.
    fields.emplace_back(23, static_cast<uint32_t>(record.time));
    fields.emplace_back(7, static_cast<uint32_t>(record.burningDash));
    return Pack(fields);
}

std::string RankingBytesBT(const stRankingFixture& record)
{
    std::vector<std::pair<int, uint32_t>> fields = CommonFields(record);
    // Ten bits hold 0..1023 wins; 1024 would be stored as 0.
    fields.emplace_back(10, static_cast<uint32_t>(record.win));
    return Pack(fields);
}

std::string ChangeRankingByte(std::string bytes, size_t index)
{
    if (index < bytes.size()) {
        // Flipping one bit guarantees a byte different from the old one, whatever it held. An
        // index past the end returns the bytes unchanged.
        bytes[index] = static_cast<char>(bytes[index] ^ 0x10);
    }
    return bytes;
}

std::string RankingNameTA(bool monthly, int course, int id)
{
    return std::string(monthly ? "ranking/ta_month/" : "ranking/ta/") + std::to_string(course) + "-" +
           std::to_string(id) + ".rank";
}

std::string RankingNameBT(bool monthly, int id)
{
    return std::string(monthly ? "ranking/bt_month/" : "ranking/bt/") + std::to_string(id) + ".rank";
}

void WriteRankingFile(const std::string& root, const std::string& name, const std::string& bytes, int copy)
{
    for (int backup = 0; backup < 2; ++backup) {
        // A negative `copy` selects both copies, 0 or 1 just that one; a value above 1 writes
        // nothing.
        if (copy < 0 || copy == backup) {
            WriteSaveCopy(root, backup, name, bytes);
        }
    }
}

void WriteRankingRecordTA(const std::string& root, bool monthly, const stRankingFixture& record)
{
    WriteRankingFile(root, RankingNameTA(monthly, record.course, record.id), RankingBytesTA(record));
}

void WriteRankingRecordBT(const std::string& root, bool monthly, const stRankingFixture& record)
{
    WriteRankingFile(root, RankingNameBT(monthly, record.id), RankingBytesBT(record));
}

bool ReadRankingRecordTA(const std::string& root, const std::string& name, stRankingFixture& record)
{
    for (int backup = 0; backup < 2; ++backup) {
        const std::string stored = ReadDataFile(root, (backup == 0 ? "save0/" : "save1/") + name);
        const std::string bytes = ReadSavePayload(root, backup, name);
        // The payload must be 21 bytes long, and wrapping it again must reproduce the stored file
        // exactly; otherwise the next copy is tried. `record` is written only after this check, so
        // a false return leaves it as it was.
        if (bytes.size() != 21 || SaveContainer(bytes) != stored) {
            continue;
        }
        // Starts behind the 16 check-sum bits. The reads below follow the packing order, and `win`
        // keeps its old value because a time-attack record does not carry it.
        int at = 16;
        for (uint32_t& c : record.name) {
            c = Bits(bytes, at, 16);
        }
        record.bike = static_cast<int>(Bits(bytes, at, 3));
        record.transmission = static_cast<int>(Bits(bytes, at, 2));
        // The 32 bits turn back into a signed number, so an id of -1, packed as all ones, reads as
        // -1 again.
        record.id = static_cast<int>(Bits(bytes, at, 32));
        record.course = static_cast<int>(Bits(bytes, at, 3));
        record.time = static_cast<int>(Bits(bytes, at, 23));
        record.burningDash = static_cast<int>(Bits(bytes, at, 7));
        return true;
    }
    return false;
}

std::string RankingSheetText(const tRankingSheet& sheet)
{
    std::string text = SheetLine({"// time attack defaults"});
    for (int course = 0; course < RANKING_COURSES; ++course) {
        const std::string name = CourseNames[course];
        text += SheetLine({"<<" + name + ">>"});
        // The header and the entry rows leave their first cell empty, while the course marker
        // lines put their text in it.
        text += SheetLine({"", "No", "Name", "Bike", "Transmission", "Time", "Boost"});
        for (const stRankingSheetRow& row : sheet[static_cast<size_t>(course)]) {
            text += SheetLine({"", row.no, row.name, row.bike, row.transmission, row.time, row.boost});
        }
        text += SheetLine({"<<" + name + "-End>>"});
    }
    return text;
}

stRankingFixture DefaultRankingEntry(bool monthly, int course, int n)
{
    stRankingFixture record;
    // Each course starts three names further on: entry 1 of course 1 takes index 3, "DAI". With
    // twenty names for twenty entries, no name repeats within a course.
    const std::wstring name = FullWidth(EntryNames[(n - 1 + course * 3) % RANKING_RECORDS]);
    for (size_t i = 0; i < record.name.size(); ++i) {
        // Names shorter than the five stored characters are filled up with BLANK;
        // DefaultRankingSheet drops these again.
        record.name[i] = i < name.size() ? static_cast<uint32_t>(name[i]) : BLANK;
    }
    record.bike = (n + course) % 5;
    record.transmission = n % 2;
    record.id = -1;
    record.course = course;
    // Each place is 1511 ms slower than the one before, which keeps the entries sorted by time.
    // Entry 3 of course 2 on the monthly sheet gets 75000 + 14000 + 4533 + 5000 = 98533 ms, shown
    // as 1'38"533.
    record.time = 75000 + course * 7000 + n * 1511 + (monthly ? 5000 : 0);
    record.burningDash = n * 3 % 10;
    return record;
}

tRankingSheet DefaultRankingSheet(bool monthly)
{
    tRankingSheet sheet;
    for (int course = 0; course < RANKING_COURSES; ++course) {
        for (int n = 1; n <= RANKING_RECORDS; ++n) {
            const stRankingFixture entry = DefaultRankingEntry(monthly, course, n);
            std::wstring name;
            for (const uint32_t c : entry.name) {
                // Only the padding is dropped here, since the names themselves contain no blank:
                // "BEN" comes out as three full-width letters.
                if (c != BLANK) {
                    name.push_back(static_cast<wchar_t>(c));
                }
            }
            // The cells follow the member order of stRankingSheetRow, as this is aggregate
            // initialisation. The bike number indexes BikeNames, so it has to stay within 0..4.
            sheet[static_cast<size_t>(course)].push_back({std::to_string(n), Unicode2Sjis(name),
                                                          std::string("BIKE_") + BikeNames[entry.bike],
                                                          entry.transmission == 0 ? "AT" : "MT",
                                                          SheetTime(entry.time), std::to_string(entry.burningDash)});
        }
    }
    return sheet;
}

std::string RankingSheetPath(bool monthly)
{
    return monthly ? "data/excel/ranking/rank_ta_month.csv" : "data/excel/ranking/rank_ta.csv";
}

void WriteRankingSheets(const std::string& root)
{
    for (const bool monthly : {false, true}) {
        WriteDataFile(root, RankingSheetPath(monthly), RankingSheetText(DefaultRankingSheet(monthly)));
    }
}
