#pragma once

#include <functional>
#include <string>

// Replaces the file at `path` by `text` whole: the text goes into a fresh temporary
// file beside it (the path, '.' and six letters or digits), which is flushed to the
// disk, renamed over the old one, and the folder flushed after the rename, so that a
// reader, a killed process or a power cut finds either the old contents or the new,
// never a part. The flushes go through clAppSystem::syncPath. False (and the old file
// untouched, no temporary left) when the file cannot be made whole, for example
// because its folder does not exist or the disk is full.
//
// A writer stopped before its rename leaves its temporary behind; the next write of
// the same path removes every such temporary of that path, and nothing else, before
// it starts. So one path has one writer at a time.
bool WriteWholeFile(const std::string& path, const std::string& text);

// The steps of a whole-file write after which a process may die: the temporary made
// (still empty), its text written and flushed (not yet renamed), and the rename done.
enum enWholeFileStep { WHOLE_FILE_TEMPORARY_MADE, WHOLE_FILE_TEXT_WRITTEN, WHOLE_FILE_RENAMED };

// Called after each step of every later write, with the step and the output's path; an
// empty function stops the calls. A test kills the process there to see what a power
// cut at that moment would leave.
void SetWholeFileStepHook(std::function<void(enWholeFileStep step, const std::string& path)> hook);
