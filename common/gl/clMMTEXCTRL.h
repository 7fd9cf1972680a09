#pragma once

#include "common/gl/GLInclude.h"

#include <memory>

class clKITEXDDS;

// One slot of the texture table: a reference-counted GL texture loaded from a DDS file
// and shared by the file's base name. The table is `mm_control_texture`, 1024 slots;
// users keep slot indices (−1 for none) and read a slot's texture, references and
// alpha flag directly.
class clMMTEXCTRL {
public:
    static constexpr int SLOT_COUNT = 1024;
    static constexpr int NAME_SIZE = 256;
    static constexpr int MAX_LEVELS = 4;

    char name[NAME_SIZE];
    char path[NAME_SIZE];
    GLuint texture;
    int references;
    const unsigned char* pixels;
    int width;
    int height;
    bool alpha;

    // Loads `path` into the first free slot, or adds a reference to the slot that holds
    // a file of the same base name; returns the slot, or −1 when the table is full or
    // does not exist or the file cannot be read as a DDS image. The third argument has
    // no effect.
    static int setTexture(const char* path, bool compress, bool unused = false);
    static int setTexture(const char* dir, const char* file, bool compress);
    // Reads the file into the pool and uploads it into `slot` under `name`.
    static bool setTexture_(const char* path, const char* name, int slot, bool compress, bool decal);
    // The same from a file image already in memory, which stays the caller's.
    static bool setTextureFromMemory_(const unsigned char* image, unsigned size, const char* path, const char* name,
                                      int slot, bool compress, bool decal);
    // Uploads a decoded image into `slot`; false, with the slot untouched, when the
    // image holds fewer bytes than its levels need.
    static bool setTextureData_(clKITEXDDS* dds, const char* path, const char* name, int slot, bool compress,
                                bool decal);
    // Drops one reference; the last one deletes the GL texture and frees the slot.
    static void releaseTexture(int slot);
};

extern std::unique_ptr<clMMTEXCTRL[]> mm_control_texture;

// Creates the table; 0 when it exists already, 1 otherwise.
int mmCreateTextureControler();
// Deletes every held texture and frees the table; 0 when there is none, 1 otherwise.
int mmDestoryTextureControler();
