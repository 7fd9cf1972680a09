#pragma once

#include <string>
#include <utility>
#include <vector>

// Small file-system helpers shared by the save files, the file size table and the
// stores of other subsystems. Paths are relative to the working directory; every
// helper reports failure through its result only.

// Renames a file, replacing an existing target. True on success.
bool Rename(const std::string& from, const std::string& to);

// Deletes a file (or an empty folder). True on success.
bool Remove(const std::string& path);

// Makes one folder. True when the path exists already (whatever it names) or the folder
// was made; a missing parent is not made, so the call then fails.
bool Mkdir(const std::string& path);

// Splits a path after its last '/': ("a/b/", "c.dat") for "a/b/c.dat"; a path without
// '/' has an empty folder part.
std::pair<std::string, std::string> SplitPath(const std::string& path);

// The regular files under `folder` and all its subfolders whose file name matches the
// shell pattern (empty: every file), as "folder/sub/name" paths in byte order. Paths
// holding "/.svn" are left out; a missing folder gives an empty list.
std::vector<std::string> GetFileLists(const std::string& folder, const std::string& pattern);

// Copies a whole file, writing the target through to the disk (O_SYNC). With
// `overwrite` false an existing target is left alone and the copy fails. True only
// when every byte reached the target.
bool Copy(const std::string& source, const std::string& target, bool overwrite);

// Creates (or empties) `path` with mode 0644 and writes `size` bytes of `data` to it,
// with O_SYNC when `sync` is set. True only when every byte was written and the file
// closed cleanly. Shared by the copy and the save files.
bool WriteWholeFile(const std::string& path, const void* data, size_t size, bool sync);

// Reads a whole file into `content`. False when the file cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);
