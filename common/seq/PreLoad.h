#pragma once

constexpr int PRELOAD_COUNT = 393;
extern const char* const PreLoadData[PRELOAD_COUNT];

// Loads every texture of PreLoadData from "./data/texture/", in table order; a file
// that is absent is skipped.
void PreLoad();
