#pragma once

#include <cstdint>
#include <ios>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class clLuaObject;

// The 16-bit checksum of saves, ranking records and link packets: the sum, modulo
// 65536, of the first `length` bytes, each taken as a signed 8-bit number.
uint16_t GenerateCheckSum(const char* data, unsigned short length);

// One mirrored save file. Every record kept across power cycles exists twice, as
// "save0/" + name and "save1/" + name, each holding the container
//   checksum (2 bytes, little-endian) | payload | checksum again
// Reading takes the first copy whose checksums hold, save0 before save1. Writing
// collects the payload in `m_stream` and, at close, writes a temporary file, copies it
// over the save1 copy and renames it over the save0 copy, flushing the files and their
// folders to disk between the steps, so that a power cut at any moment leaves at least
// one valid copy.
class clFileSaveSystem {
public:
    clFileSaveSystem();
    clFileSaveSystem(const std::string& name, const char* mode, bool sync = true);
    clFileSaveSystem(const std::string& name, std::ios::openmode mode, bool sync = true);
    ~clFileSaveSystem();
    clFileSaveSystem(const clFileSaveSystem&) = delete;
    clFileSaveSystem& operator=(const clFileSaveSystem&) = delete;

    // "r" reads; otherwise "w" writes; "a" and "b" add append and binary.
    bool open(const std::string& name, const char* mode, bool sync = true);
    // A mode with out writes (out wins over in), a mode with in reads; neither fails.
    bool open(const std::string& name, std::ios::openmode mode, bool sync = true);
    // Closes the save; one opened for writing is written to both copies. False when
    // that write did not reach the disk whole (the copies then keep their old contents,
    // or save1 alone was replaced when only the rename failed).
    bool close();

    unsigned read(void* dest, unsigned size, unsigned count);
    unsigned write(const void* src, unsigned size, unsigned count);
    char* gets(char* buffer, int size);
    // printf-style; text beyond 511 characters is cut.
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void seek(long offset, std::ios::seekdir dir);
    void seek(long offset, int whence);
    long tell();

    bool isEOF() const { return m_stream.eof(); }
    bool isOpen() const;
    int getBackupNo() const;

    // Runs the payload as a Lua chunk in `lua` unless it already ran one; returns the
    // object's error flag (true when the chunk failed). False when not open or no object.
    // When reading, a save0 payload that fails is replaced by a save1 payload that runs.
    bool setupLua(clLuaObject* lua);

    // True when a save file was closed since the flag was last cleared; the frame loop
    // then syncs the disks at the end of the drawn frame.
    static bool isSave();
    static void clearSaveFlag();

    // Copies the valid copy over a broken one; true when at least one copy is valid.
    static bool marge(const std::string& name);
    // True when neither copy is valid.
    static bool isBreak(const std::string& name);
    static bool remove(const std::string& name, int backupNo);
    static bool remove(const clFileSaveSystem& file);
    static bool remove(const std::string& name);
    // The save names of the files under a folder of the save area.
    static std::vector<std::string> getFileLists(const std::string& folder, const std::string& pattern);
    // Makes both copies of a save from a plain file, the way `close` writes them; true
    // when both were written.
    static bool copyFromData(const std::string& source, const std::string& name);

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;

public:
    // The payload: after a read, the copy that was read with the position at its start;
    // while writing, what the caller wrote.
    std::stringstream m_stream;
};
