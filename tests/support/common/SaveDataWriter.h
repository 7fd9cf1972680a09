#pragma once

#include <string>

// Writers of the files the data and persistence layer reads, each at the very path the
// program reads below `root`.

// Writes `content` to root/path, making the missing folders on the way.
void WriteDataFile(const std::string& root, const std::string& path, const std::string& content);

// Makes "save0", "save1" and their 18 sub-folders, as the boot does.
void MakeSaveArea(const std::string& root);

// The stored form of a save: checksum, payload, checksum.
std::string SaveContainer(const std::string& payload);

// Writes one copy of a save ("save0/" + name for 0, "save1/" + name for 1).
void WriteSaveCopy(const std::string& root, int backupNo, const std::string& name, const std::string& payload);

// Reads a whole file; empty when it does not exist.
std::string ReadDataFile(const std::string& root, const std::string& path);

// The payload of one copy of a save (the container without its checksums); empty when
// the copy is missing or too short.
std::string ReadSavePayload(const std::string& root, int backupNo, const std::string& name);
