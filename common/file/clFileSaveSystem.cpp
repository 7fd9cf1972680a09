#include "common/file/clFileSaveSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "common/file/FileUtil.h"
#include "common/lua/clLuaObject.h"
#include "common/system/clAppSystem.h"

namespace {

const char* const Save0Path = "save0/";
const char* const Save1Path = "save1/";
const char* const TmpExt = ".tmp";
const size_t CHECKSUM_SIZE = 2;

// Raised by every close of an open save, read and cleared by the frame loop, which may
// run on another thread than the one that closed the save.
std::atomic<bool> l_save_flag{false};

const char* SaveFolder(int backupNo) { return backupNo == 0 ? Save0Path : Save1Path; }

// The folder holding a save path ("save0/ghost/" for "save0/ghost/gh.bin"): flushing it
// makes a new or renamed entry in it last.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

uint16_t PayloadCheckSum(const std::string& payload)
{
    // The length is handed over as a 16-bit count: a payload of 64 KiB or more is
    // summed over its first (length mod 65536) bytes only. Stored files rely on it.
    return GenerateCheckSum(payload.data(), static_cast<unsigned short>(payload.size()));
}

uint16_t ReadLittleEndian16(const char* bytes)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
}

std::string MakeContainer(const std::string& payload)
{
    const uint16_t sum = PayloadCheckSum(payload);
    const char sumBytes[CHECKSUM_SIZE] = {static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8)};
    std::string container;
    container.reserve(payload.size() + 2 * CHECKSUM_SIZE);
    container.append(sumBytes, CHECKSUM_SIZE);
    container.append(payload);
    container.append(sumBytes, CHECKSUM_SIZE);
    return container;
}

// Verifies one copy; a valid copy's payload is appended to `stream` when one is given.
bool l_readFile(std::stringstream* stream, const std::string& path)
{
    std::string content;
    if (!ReadWholeFile(path, content) || content.size() < 2 * CHECKSUM_SIZE) {
        return false;
    }
    const uint16_t head = ReadLittleEndian16(content.data());
    const uint16_t tail = ReadLittleEndian16(content.data() + content.size() - CHECKSUM_SIZE);
    const std::string payload = content.substr(CHECKSUM_SIZE, content.size() - 2 * CHECKSUM_SIZE);
    const uint16_t sum = PayloadCheckSum(payload);
    if (sum != head || sum != tail) {
        return false;
    }
    if (stream != nullptr) {
        stream->clear();
        stream->write(payload.data(), static_cast<std::streamsize>(payload.size()));
    }
    return true;
}

// Creates (or, without append, empties) the temporary file of a write.
bool CreateTemporaryFile(const std::string& path, std::ios::openmode mode)
{
    const int flags = O_WRONLY | O_CREAT | ((mode & std::ios::app) ? 0 : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        return false;
    }
    return ::close(fd) == 0;
}

std::ios::openmode ModeFromText(const char* mode)
{
    std::ios::openmode bits{};
    if (mode == nullptr) {
        return bits;
    }
    if (std::strchr(mode, 'r') != nullptr) {
        bits |= std::ios::in;
    } else if (std::strchr(mode, 'w') != nullptr) {
        bits |= std::ios::out;
    }
    if (std::strchr(mode, 'a') != nullptr) {
        bits |= std::ios::app;
    }
    if (std::strchr(mode, 'b') != nullptr) {
        bits |= std::ios::binary;
    }
    return bits;
}

}  // namespace

uint16_t GenerateCheckSum(const char* data, unsigned short length)
{
    // Every record a linked cabinet sends or receives is summed, so sixteen bytes are
    // added a step, a step the compiler makes one vector sum. The sum runs modulo 2^32
    // and is cut to 16 bits at the end, which gives the same value as cutting each step.
    constexpr unsigned int STEP = 16;
    unsigned int sum = 0;
    unsigned int i = 0;
    for (; i + STEP <= length; i += STEP) {
        int step = 0;
        for (unsigned int k = 0; k < STEP; ++k) {
            step += static_cast<int8_t>(data[i + k]);
        }
        sum += static_cast<unsigned int>(step);
    }
    for (; i < length; ++i) {
        sum += static_cast<unsigned int>(static_cast<int8_t>(data[i]));
    }
    return static_cast<uint16_t>(sum);
}

struct clFileSaveSystem::stPimpl {
    std::string name;
    std::ios::openmode mode{};
    int backup_no = -1;
    bool open = false;
    bool sync = true;

    void openInput(std::stringstream& stream, const std::string& saveName, std::ios::openmode openMode);
    void openOutput(const std::string& saveName, std::ios::openmode openMode);
    bool finalOutput(const std::stringstream& stream) const;
};

void clFileSaveSystem::stPimpl::openInput(std::stringstream& stream, const std::string& saveName,
                                          std::ios::openmode openMode)
{
    name = saveName;
    mode = openMode;
    backup_no = -1;
    if (l_readFile(&stream, Save0Path + name)) {
        backup_no = 0;
    } else if (l_readFile(&stream, Save1Path + name)) {
        backup_no = 1;
    }
    open = backup_no >= 0;
}

void clFileSaveSystem::stPimpl::openOutput(const std::string& saveName, std::ios::openmode openMode)
{
    name = saveName;
    mode = openMode;
    backup_no = -1;
    open = false;
    for (int i = 0; i < 2; ++i) {
        if (CreateTemporaryFile(SaveFolder(i) + name + TmpExt, mode)) {
            backup_no = i;
            open = true;
            return;
        }
    }
}

// Writes the temporary file, copies it over save1 and renames it over save0, each step
// on the disk before the next: save0 keeps its old contents until the rename replaces
// it whole, and save1 is whole on disk before that rename.
bool clFileSaveSystem::stPimpl::finalOutput(const std::stringstream& stream) const
{
    const std::string temporary = SaveFolder(backup_no) + name + TmpExt;
    const std::string save0 = Save0Path + name;
    const std::string save1 = Save1Path + name;

    const std::string container = MakeContainer(stream.str());
    // Written through to the disk (O_SYNC) unless the caller asked otherwise.
    if (!WriteWholeFile(temporary, container.data(), container.size(), sync)) {
        return false;
    }

    // The copy is written through as well; its folder entry may be new.
    const bool copied = Copy(temporary, save1, true);
    clAppSystem::syncPath(FolderOf(save1));
    if (!copied) {
        std::cout << "Copy failed save1 : " << save1 << std::endl;
    }

    const bool renamed = Rename(temporary, save0);
    clAppSystem::syncPath(FolderOf(save0));
    if (FolderOf(temporary) != FolderOf(save0)) {
        clAppSystem::syncPath(FolderOf(temporary));
    }
    if (!renamed) {
        std::cout << "Copy failed save0 : " << save0 << std::endl;
    }
    return copied && renamed;
}

clFileSaveSystem::clFileSaveSystem() : m_pimpl(std::make_unique<stPimpl>()) {}

clFileSaveSystem::clFileSaveSystem(const std::string& name, const char* mode, bool sync) : clFileSaveSystem()
{
    open(name, mode, sync);
}

clFileSaveSystem::clFileSaveSystem(const std::string& name, std::ios::openmode mode, bool sync) : clFileSaveSystem()
{
    open(name, mode, sync);
}

clFileSaveSystem::~clFileSaveSystem()
{
    close();
}

bool clFileSaveSystem::open(const std::string& name, const char* mode, bool sync)
{
    return open(name, ModeFromText(mode), sync);
}

bool clFileSaveSystem::open(const std::string& name, std::ios::openmode mode, bool sync)
{
    if (!(mode & (std::ios::in | std::ios::out))) {
        return false;
    }
    m_pimpl->sync = sync;
    if (mode & std::ios::out) {
        m_pimpl->openOutput(name, mode);
    } else {
        m_pimpl->openInput(m_stream, name, mode);
    }
    return m_pimpl->open;
}

bool clFileSaveSystem::close()
{
    if (!m_pimpl->open) {
        return false;
    }
    l_save_flag = true;
    bool written = true;
    if (m_pimpl->mode & std::ios::out) {
        m_stream.flush();
        written = m_pimpl->finalOutput(m_stream);
    }
    m_pimpl->open = false;
    m_stream.str(std::string());
    m_stream.clear();
    return written;
}

unsigned clFileSaveSystem::read(void* dest, unsigned size, unsigned count)
{
    if (!m_pimpl->open) {
        return 0;
    }
    char* place = static_cast<char*>(dest);
    for (unsigned i = 0; i < count; ++i) {
        m_stream.read(place + static_cast<size_t>(i) * size, size);
        if (m_stream.bad()) {
            return i;
        }
    }
    return count;
}

unsigned clFileSaveSystem::write(const void* src, unsigned size, unsigned count)
{
    if (!m_pimpl->open) {
        return 0;
    }
    m_stream.write(static_cast<const char*>(src), static_cast<std::streamsize>(size) * count);
    return count;
}

char* clFileSaveSystem::gets(char* buffer, int size)
{
    if (!m_pimpl->open) {
        return nullptr;
    }
    m_stream.getline(buffer, size);
    return buffer;
}

void clFileSaveSystem::print(const char* format, ...)
{
    if (!m_pimpl->open) {
        return;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length > 0) {
        m_stream.write(text, std::min<std::streamsize>(length, sizeof(text) - 1));
    }
}

void clFileSaveSystem::seek(long offset, std::ios::seekdir dir)
{
    if (!m_pimpl->open) {
        return;
    }
    if (m_pimpl->mode & std::ios::out) {
        m_stream.seekp(offset + 2, dir);
    } else {
        m_stream.seekg(offset + 2, dir);
    }
}

void clFileSaveSystem::seek(long offset, int whence)
{
    static const std::ios::seekdir Directions[] = {std::ios::beg, std::ios::cur, std::ios::end};
    if (whence >= 0 && whence <= 2) {
        seek(offset, Directions[whence]);
    }
}

long clFileSaveSystem::tell()
{
    if (!m_pimpl->open) {
        return 0;
    }
    if (m_pimpl->mode & std::ios::out) {
        return static_cast<long>(m_stream.tellp()) - 2;
    }
    return static_cast<long>(m_stream.tellg()) - 2;
}

bool clFileSaveSystem::isOpen() const { return m_pimpl->open; }

int clFileSaveSystem::getBackupNo() const { return m_pimpl->backup_no; }

bool clFileSaveSystem::setupLua(clLuaObject* lua)
{
    if (!m_pimpl->open || lua == nullptr) {
        return false;
    }
    if (lua->isLoaded()) {
        return lua->isFailed();
    }
    lua->string(m_stream.str().c_str());
    // A save0 payload that fails to run (an error, or past the limits of a save-data
    // state) reads as invalid like a checksum failure: the save1 copy is run instead, in
    // a fresh state, and becomes the copy read.
    const bool reading = !(m_pimpl->mode & std::ios::out);
    if (lua->isFailed() && reading && m_pimpl->backup_no == 0) {
        std::stringstream mirror;
        if (l_readFile(&mirror, Save1Path + m_pimpl->name)) {
            lua->reset();
            lua->string(mirror.str().c_str());
            if (!lua->isFailed()) {
                m_stream.str(mirror.str());
                m_stream.clear();
                m_pimpl->backup_no = 1;
            }
        }
    }
    return lua->isFailed();
}

bool clFileSaveSystem::isSave() { return l_save_flag; }

void clFileSaveSystem::clearSaveFlag() { l_save_flag = false; }

bool clFileSaveSystem::marge(const std::string& name)
{
    const std::string save0 = Save0Path + name;
    const std::string save1 = Save1Path + name;
    const bool valid0 = l_readFile(nullptr, save0);
    const bool valid1 = l_readFile(nullptr, save1);
    if (valid0 && !valid1) {
        Copy(save0, save1, true);
    } else if (!valid0 && valid1) {
        Copy(save1, save0, true);
    }
    return l_readFile(nullptr, save0) || l_readFile(nullptr, save1);
}

bool clFileSaveSystem::isBreak(const std::string& name)
{
    clFileSaveSystem file(name, std::ios::in | std::ios::binary, true);
    return !file.isOpen();
}

bool clFileSaveSystem::remove(const std::string& name, int backupNo)
{
    if (backupNo != 0 && backupNo != 1) {
        return false;
    }
    return Remove(SaveFolder(backupNo) + name);
}

bool clFileSaveSystem::remove(const clFileSaveSystem& file)
{
    if (!file.isOpen()) {
        return false;
    }
    return remove(file.m_pimpl->name, file.m_pimpl->backup_no);
}

bool clFileSaveSystem::remove(const std::string& name)
{
    remove(name, 0);
    remove(name, 1);
    return true;
}

std::vector<std::string> clFileSaveSystem::getFileLists(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> list0 = GetFileLists(Save0Path + folder, pattern);
    std::vector<std::string> list1 = GetFileLists(Save1Path + folder, pattern);
    const bool useSave1 = list0.size() < list1.size();
    std::vector<std::string>& chosen = useSave1 ? list1 : list0;
    const std::string prefix = useSave1 ? Save1Path : Save0Path;
    for (std::string& path : chosen) {
        const size_t found = path.find(prefix);
        if (found != std::string::npos) {
            path.erase(found, prefix.size());
        }
    }
    return chosen;
}

// Written as any save is, so that a copy cut short by a power cut leaves the copy that
// was read before it.
bool clFileSaveSystem::copyFromData(const std::string& source, const std::string& name)
{
    std::string content;
    if (!ReadWholeFile(source, content)) {
        return false;
    }
    clFileSaveSystem file;
    if (!file.open(name, std::ios::out | std::ios::binary, true)) {
        return false;
    }
    file.write(content.data(), 1, static_cast<unsigned>(content.size()));
    return file.close();
}
