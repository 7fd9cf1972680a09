/*
 * Defines the single shared hook table, whose entries start null until installed.
 */
#include "common/system/SoundSystemHooks.h"

stSoundSystemHooks SoundSystemHooks;
