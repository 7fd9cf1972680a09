#pragma once

#include <functional>
#include <string>

// Replaces the file at `path` by `text` whole: the text goes into a fresh temporary
// file beside it, which is then renamed over the old one, so a reader, a stop or a
// killed process sees either the old contents or the new, never a part. False (and
// the old file untouched) when the file cannot be made, for example because its
// folder does not exist.
bool WriteWholeFile(const std::string& path, const std::string& text);

// The steps of a whole-file write after which a process may die: the temporary made
// (still empty), its text written (not yet renamed), and the rename done.
enum enWholeFileStep { WHOLE_FILE_TEMPORARY_MADE, WHOLE_FILE_TEXT_WRITTEN, WHOLE_FILE_RENAMED };

// Called after each step of every later write, with the step and the output's path; an
// empty function stops the calls. A test kills the process there to see what a power
// cut at that moment would leave.
void SetWholeFileStepHook(std::function<void(enWholeFileStep step, const std::string& path)> hook);
