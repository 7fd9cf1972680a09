/*
 * Keeps GL textures loaded from DDS files in a fixed table of slots, so that files with the same
 * base name share one texture. mmCreateTextureControler has to run first, as without the table
 * loads are refused. A load looks for a held slot with the same key, then takes the first free
 * slot and fills it from the file cache or, through the shared pool, from disk. Both sources end
 * in setTextureData_, which checks the image, records it in the slot and uploads it. Each
 * successful setTexture is paired with one releaseTexture, and the last release deletes the
 * texture. Loading, releasing and destroying make GL calls, so they need a current context.
 */
#include "common/gl/clMMTEXCTRL.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/file/clFileCacheManager.h"
#include "common/gl/clKITEXDDS.h"
#include "common/gl/glpack.h"
#include "common/lua/clConfig.h"

std::unique_ptr<clMMTEXCTRL[]> mm_control_texture;

namespace {

// A slot counts as free when references is below 1, so this also returns the slot to the table. It
// does not delete the GL texture, which has to happen before the name is zeroed here.
void ClearSlot(clMMTEXCTRL& slot)
{
    slot.name[0] = '\0';
    slot.path[0] = '\0';
    slot.texture = 0;
    slot.references = 0;
    slot.pixels = nullptr;
    slot.width = 0;
    slot.height = 0;
    slot.alpha = false;
}

void CopyText(char (&target)[clMMTEXCTRL::NAME_SIZE], const char* text)
{
    std::snprintf(target, sizeof(target), "%s", text);
}

// The sharing key: the base name, cut to what a slot can hold.
std::string BaseName(const char* path)
{
    // Only '/' separates folders; a path without one is its own base name.
    const char* slash = std::strrchr(path, '/');
    std::string name = slash != nullptr ? slash + 1 : path;
    // CopyText cuts a stored name at 255 characters plus the terminator. The key is cut the same
    // way, or a 300-character name would never equal its stored copy and would be loaded again at
    // each request.
    if (name.size() >= clMMTEXCTRL::NAME_SIZE) {
        name.resize(clMMTEXCTRL::NAME_SIZE - 1);
    }
    return name;
}

int LevelsToUpload(const clKITEXDDS& dds)
{
    int levels = std::min(dds.m_mipmap, clMMTEXCTRL::MAX_LEVELS);
    // At a screenshot rate of 2 or more only the full-size level is used, so a file with 6 levels
    // gives 1 instead of the usual 4.
    if (clConfig::getScreenShotRate() >= 2) {
        levels = std::min(levels, 1);
    }
    return levels;
}

void UploadCompressed(const clKITEXDDS& dds, const stColorData& color, int levels)
{
    const unsigned char* data = dds.m_image + clKITEXDDS::HEADER_SIZE;
    for (int i = 0; i < levels; ++i) {
        // Halving stops at 1 on each side: a 16x2 image gives 16x2, 8x1, 4x1 and 2x1, where the
        // plain shift would make the height 0 from the third level on.
        const int w = std::max(1, dds.m_width >> i);
        const int h = std::max(1, dds.m_height >> i);
        const std::size_t size = DdsCompressedLevelSize(w, h, color.bitsPerPixel);
        glCompressedTexImage2D(GL_TEXTURE_2D, i, color.glFormat, w, h, 0, static_cast<GLsizei>(size), data);
        // The levels lie one after another behind the header, so each computed size is also the
        // offset to the next level.
        data += size;
    }
}

// Returns the levels the texture now has: a built mipmap chain covers every level asked
// for; otherwise only level 0 is given, and announcing more levels would leave the
// texture incomplete (it would sample black).
int UploadUncompressed(const clKITEXDDS& dds, const stColorData& color, bool compress, int levels)
{
    const unsigned char* data = dds.m_image + clKITEXDDS::HEADER_SIZE;
    if (!compress) {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(color.glFormat), dds.m_width, dds.m_height, 0,
                     color.pixelOrder, color.glType, data);
        return 1;
    }
    if (color.glFormat == GL_INTENSITY) {
        // GLU scales the image down to 1x1 itself, so the file's own smaller levels are not read.
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_INTENSITY, dds.m_width, dds.m_height, color.pixelOrder, color.glType, data);
        return levels;
    }
    // The driver compresses the image.
    GLint internal = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    if (color.glFormat == GL_RGB) {
        internal = GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    } else if (dds.m_alpha) {
        // DXT3 is taken when the image has its alpha flag set; other formats than GL_RGB without
        // that flag keep DXT5.
        internal = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, internal, dds.m_width, dds.m_height, 0, color.pixelOrder, color.glType, data);
    return 1;
}

bool ReadIntoPool(const char* path, std::size_t* size)
{
    // There is one pool for all loads, so each read overwrites the last image; an image has to be
    // uploaded before the next file is read.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    // One byte more than the pool holds tells a file that does not fit.
    const std::size_t read = std::fread(clKITEXDDS::sm_Pool, 1, clKITEXDDS::POOL_SIZE, file);
    const bool tooLarge = read == clKITEXDDS::POOL_SIZE && std::fgetc(file) != EOF;
    // A short fread can mean the end of the file or an error, and only ferror tells them apart. It
    // has to be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    *size = read;
    return !tooLarge && !failed;
}

}  // namespace

int mmCreateTextureControler()
{
    if (mm_control_texture != nullptr) {
        return 0;
    }
    mm_control_texture = std::make_unique<clMMTEXCTRL[]>(clMMTEXCTRL::SLOT_COUNT);
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        ClearSlot(mm_control_texture[i]);
    }
    return 1;
}

int mmDestoryTextureControler()
{
    if (mm_control_texture == nullptr) {
        return 0;
    }
    for (int i = 0; i < clMMTEXCTRL::SLOT_COUNT; ++i) {
        // Slots without references hold no texture. A held one is deleted once, however many
        // references it still has, and the indices users kept are void afterwards.
        if (mm_control_texture[i].references >= 1) {
            glpackDeleteTextures(1, &mm_control_texture[i].texture);
        }
    }
    mm_control_texture.reset();
    return 1;
}

namespace {

// A file the file cache has read ahead comes from its buffer, any other from disk.
bool LoadTexture(const char* path, const char* name, int slot, bool compress)
{
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    char* data = nullptr;
    unsigned int size = 0;
    // Disk is the fallback only when the cache cannot deliver the data. Once it has, an image that
    // fails to decode fails the load without a second try from disk.
    if (cache != nullptr && cache->isLoad(path) && cache->getData(path, &data, &size) && data != nullptr) {
        return clMMTEXCTRL::setTextureFromMemory_(reinterpret_cast<const unsigned char*>(data), size, path, name,
                                                  slot, compress, false);
    }
    return clMMTEXCTRL::setTexture_(path, name, slot, compress, false);
}

}  // namespace

int clMMTEXCTRL::setTexture(const char* path, bool compress, bool)
{
    if (mm_control_texture == nullptr || path == nullptr) {
        return -1;
    }
    const std::string key = BaseName(path);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        clMMTEXCTRL& slot = mm_control_texture[i];
        // The folder and the compress flag are not compared: after "a/x.dds" is loaded, "b/x.dds"
        // gets the same slot, with the texture as first uploaded.
        if (slot.references >= 1 && key == slot.name) {
            slot.references += 1;
            return i;
        }
    }
    // The search for a free slot starts only after the whole table has been checked for the key,
    // since a free slot may come before the one that holds the file.
    for (int i = 0; i < SLOT_COUNT; ++i) {
        if (mm_control_texture[i].references < 1) {
            return LoadTexture(path, key.c_str(), i, compress) ? i : -1;
        }
    }
    return -1;
}

int clMMTEXCTRL::setTexture(const char* dir, const char* file, bool compress)
{
    // The parts are joined as they are, so dir has to end with its slash; neither part may be
    // null.
    const std::string path = std::string(dir) + file;
    return setTexture(path.c_str(), compress);
}

bool clMMTEXCTRL::setTexture_(const char* path, const char* name, int slot, bool compress, bool decal)
{
    std::size_t size = 0;
    if (!ReadIntoPool(path, &size)) {
        return false;
    }
    clKITEXDDS dds(clKITEXDDS::sm_Pool, size);
    return dds.getPic_() && setTextureData_(&dds, path, name, slot, compress, decal);
}

bool clMMTEXCTRL::setTextureFromMemory_(const unsigned char* image, unsigned size, const char* path,
                                        const char* name, int slot, bool compress, bool decal)
{
    clKITEXDDS dds(image, size);
    return dds.getPic_() && setTextureData_(&dds, path, name, slot, compress, decal);
}

bool clMMTEXCTRL::setTextureData_(clKITEXDDS* dds, const char* path, const char* name, int slot, bool compress,
                                  bool decal)
{
    if (mm_control_texture == nullptr || slot < 0 || slot >= SLOT_COUNT) {
        return false;
    }
    // The format indexes ColorDataList; one outside the list ends the whole process instead of
    // failing the load.
    if (dds->m_format < 0 || dds->m_format >= COLOR_DATA_COUNT) {
        std::exit(-1);
    }
    const stColorData& color = ColorDataList[dds->m_format];
    const int levels = LevelsToUpload(*dds);
    // The header is taken off because m_size counts it too. The test comes before the slot is
    // written, so a refused image leaves the slot free.
    if (DdsBytesNeeded(*dds, color, levels) > dds->m_size - clKITEXDDS::HEADER_SIZE) {
        return false;
    }
    clMMTEXCTRL& target = mm_control_texture[slot];
    target.width = dds->m_width;
    target.height = dds->m_height;
    target.pixels = dds->m_image + clKITEXDDS::HEADER_SIZE;
    target.alpha = dds->m_alpha;
    CopyText(target.name, name);
    CopyText(target.path, path);
    target.references += 1;

    glEnable(GL_TEXTURE_2D);
    // GL assumes rows padded to 4 bytes by default. A 3-pixel RGB row has 9 bytes and would be
    // read as 12, which shears the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &target.texture);
    glpackBindTexture(GL_TEXTURE_2D, target.texture);
    int defined = levels;
    if (color.compressed) {
        UploadCompressed(*dds, color, levels);
    } else {
        defined = UploadUncompressed(*dds, color, compress, levels);
    }
    if (defined > 1) {
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2.0f);
        // Levels count from 0, so 4 defined levels give a maximum of 3. Without this limit GL
        // expects the chain down to 1x1 and treats the texture as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, defined - 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_LOD, 10.0f);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_LOD, -10.0f);
    } else {
        // GL's default minifying filter uses mipmaps, so a texture with level 0 alone needs this
        // to be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, decal ? GL_DECAL : GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glDisable(GL_TEXTURE_2D);
    // The pixels belong to the pool or the caller and may be overwritten after this call, so the
    // pointer is not kept.
    target.pixels = nullptr;
    return true;
}

void clMMTEXCTRL::releaseTexture(int slot)
{
    if (mm_control_texture == nullptr || slot < 0 || slot >= SLOT_COUNT) {
        return;
    }
    clMMTEXCTRL& target = mm_control_texture[slot];
    // Extra releases of a free slot stop here, so the count cannot go below 0.
    if (target.references < 1 || target.texture == 0) {
        return;
    }
    target.references -= 1;
    if (target.references < 1) {
        glpackDeleteTextures(1, &target.texture);
        ClearSlot(target);
    }
}
