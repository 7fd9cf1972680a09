#pragma once

#include <string>

// The outside address probe's answer file as the duplicate-address check reads it: this
// cabinet's own hardware address, then `foreign` other machines' (the own address with
// its last byte changed), one a line, written whole at `path`.
void WriteArping(const std::string& path, int foreign);
