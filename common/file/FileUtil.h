#pragma once

// Makes one folder; its parent must exist. True when the folder exists afterwards.
bool Mkdir(const char* path);
