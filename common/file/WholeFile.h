#pragma once

#include <functional>
#include <string>

// Replaces the file at `path` by `text` whole: the text goes into a fresh temporary
// file beside it, which is flushed to the disk, renamed over the old one, and the folder
// flushed after the rename, so that a reader, a killed process or a power cut finds
// either the old contents or the new, never a part. The flushes go through
// clAppSystem::syncPath. False when the file cannot be made whole, for example because
// its folder does not exist, the disk is full or a flush fails; the old file is then
// untouched and no temporary left, except when only the folder's flush after the rename
// failed: the file then holds the new text, which a power cut may still undo.
//
// The file keeps its permission bits (a file only its owner reads stays so); a new one
// is readable by all. A symbolic link at `path` is written through: the file it leads
// to, through any chain of links (a relative target counts from its link's folder), is
// replaced with its temporary beside it, and the links stay. A link that leads nowhere
// makes the file it names, as a plain write would; links that loop (more than 40 in a
// row) fail the write and change nothing.
//
// Several writers may write one path at once: each has a temporary of its own, and the
// file is whole after each rename, the last writer's text. A temporary's name is the
// written file's path, ".wholefile-", the writer's process id, '-', six letters or
// digits and ".tmp", a name no one else gives a file. A writer killed before its rename
// leaves its temporary behind; a later write of the same file removes it once no
// process has that id, and removes nothing else. A temporary of a live process, this one included
// (another thread may be writing it), is left alone.
bool WriteWholeFile(const std::string& path, const std::string& text);

// The steps of a whole-file write after which a process may die: the temporary made
// (still empty), its text written and flushed (not yet renamed), and the rename done.
enum enWholeFileStep { WHOLE_FILE_TEMPORARY_MADE, WHOLE_FILE_TEXT_WRITTEN, WHOLE_FILE_RENAMED };

// Called after each step of every later write, with the step and the output's path; an
// empty function stops the calls. A test kills the process there to see what a power
// cut at that moment would leave.
void SetWholeFileStepHook(std::function<void(enWholeFileStep step, const std::string& path)> hook);
