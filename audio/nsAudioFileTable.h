#pragma once

namespace nsAudio {

constexpr int FILE_TABLE_SIZE = 220;

// The sound files, indexed by file id. Some paths appear twice; each id still gets a
// buffer of its own.
extern const char* const FileTable[FILE_TABLE_SIZE];

}  // namespace nsAudio
