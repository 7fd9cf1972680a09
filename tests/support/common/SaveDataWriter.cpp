/*
 * Builds and reads the files of a test's data tree and save area below a root folder. A payload
 * gets its checksums in SaveContainer(), WriteSaveCopy() picks the copy's folder and
 * WriteDataFile() replaces the file there. ReadSavePayload() goes the other way and cuts the
 * checksums off without comparing them.
 */
#include "tests/support/common/SaveDataWriter.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/file/clFileSaveSystem.h"

namespace fs = std::filesystem;

void WriteDataFile(const std::string& root, const std::string& path, const std::string& content)
{
    const fs::path target = fs::path(root) / path;
    fs::create_directories(target.parent_path());
    std::ofstream file(target, std::ios::out | std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

void MakeSaveArea(const std::string& root)
{
    static const char* const Folders[] = {
        "tmp", "ranking", "ranking/ta", "ranking/bt", "ranking/ta_month", "ranking/bt_month",
        "ghost", "testmode", "testmode/tmp",
    };
    for (const char* copy : {"save0", "save1"}) {
        for (const char* folder : Folders) {
            fs::create_directories(fs::path(root) / copy / folder);
        }
    }
}

std::string SaveContainer(const std::string& payload)
{
    // The length is passed as 16 bits, so a payload may have at most 65535 bytes.
    const uint16_t sum = GenerateCheckSum(payload.data(), static_cast<unsigned short>(payload.size()));
    // Low byte first: a sum of 0x1234 is stored as 34 12.
    const std::string sumBytes{static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8)};
    return sumBytes + payload + sumBytes;
}

void WriteSaveCopy(const std::string& root, int backupNo, const std::string& name, const std::string& payload)
{
    WriteDataFile(root, (backupNo == 0 ? "save0/" : "save1/") + name, SaveContainer(payload));
}

std::string ReadDataFile(const std::string& root, const std::string& path)
{
    std::ifstream file(fs::path(root) / path, std::ios::in | std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string ReadSavePayload(const std::string& root, int backupNo, const std::string& name)
{
    const std::string stored = ReadDataFile(root, (backupNo == 0 ? "save0/" : "save1/") + name);
    // Two bytes go at each end: of 10 stored bytes the 6 from offset 2 are the payload, and
    // exactly 4 give an empty one.
    return stored.size() < 4 ? std::string() : stored.substr(2, stored.size() - 4);
}
