#pragma once

#include <string>

// Replaces the file at `path` by `text` whole: the text goes into a fresh temporary
// file beside it, which is then renamed over the old one, so a reader, a stop or a
// killed process sees either the old contents or the new, never a part. False (and
// the old file untouched) when the file cannot be made, for example because its
// folder does not exist.
bool WriteWholeFile(const std::string& path, const std::string& text);
