/*
 * Keeps one load record per row of an image table and turns image ids into texture slots. An id
 * indexes both the table and the records, and the getters answer a bad id with a neutral value
 * instead of reading out of range. load and free move the reference count, the first reference
 * sets a texture and the last one releases it, while the scene calls apply the same two methods to
 * each row of a scene. The table is only pointed to, so it must outlive the manager.
 */
#include "common/sprite/clImageResourceManager.h"

#include <cstdio>

#include "common/gl/clMMTEXCTRL.h"

namespace {

// Guards the indexing of the texture table; a record without a texture holds slot -1, which fails
// here.
bool IsTextureSlot(int slot) { return slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT; }

}  // namespace

clImageResourceManager* clImageResourceManager::create(const stFileData* table, int count)
{
    return teSingletonStore<clImageResourceManager>::create(table, count);
}

void clImageResourceManager::destroy() { teSingletonStore<clImageResourceManager>::destroy(); }

clImageResourceManager::clImageResourceManager(const stFileData* table, int count) : m_table(table)
{
    // A negative count is turned into 0, since converted to an unsigned size it would ask for an
    // enormous reservation.
    m_files.reserve(count > 0 ? count : 0);
    for (int i = 0; i < count; ++i) {
        m_files.push_back(std::make_unique<clFileCtrl>());
    }
}

clImageResourceManager::~clImageResourceManager()
{
    // This drops just one reference per image. An image loaded three times still has two left, so
    // the loop below releases its texture whatever the count.
    freeAll(true);
    for (const auto& file : m_files) {
        if (file->references > 0 && file->state == clFileCtrl::STATE_LOADED) {
            if (IsTextureSlot(file->slot)) {
                clMMTEXCTRL::releaseTexture(file->slot);
            }
            file->reset();
        }
    }
}

const char* clImageResourceManager::getFileName(int id) const
{
    return chkValidedFileID(id) ? m_table[id].fileName : nullptr;
}

const float* clImageResourceManager::getSize(int id) const
{
    return chkValidedFileID(id) ? m_table[id].size : nullptr;
}

const float* clImageResourceManager::getNormalizeSize(int id) const
{
    return chkValidedFileID(id) ? m_table[id].normalizeSize : nullptr;
}

const float* clImageResourceManager::getRealSize(int id) const
{
    return chkValidedFileID(id) ? m_table[id].realSize : nullptr;
}

bool clImageResourceManager::isAlpha(int id) const { return chkValidedFileID(id) && m_table[id].alpha; }

int clImageResourceManager::getPalleteMember(int id) const
{
    return chkValidedFileID(id) ? m_table[id].palletMember : -1;
}

int clImageResourceManager::getSceneID(int id) const { return chkValidedFileID(id) ? m_table[id].scene : -1; }

bool clImageResourceManager::isLive(int id) const
{
    return chkValidedFileID(id) && m_files[id]->state == clFileCtrl::STATE_LOADED;
}

int clImageResourceManager::getReferences(int id) const { return chkValidedFileID(id) ? m_files[id]->references : 0; }

bool clImageResourceManager::load(int id, bool)
{
    if (!chkValidedFileID(id) || m_table[id].fileName == nullptr) {
        return false;
    }
    clFileCtrl& file = *m_files[id];
    file.references += 1;
    // Later calls only raise the count and keep the slot. The slot is stored as setTexture
    // returned it and the image counts as loaded either way, so code that uses the slot checks its
    // range first.
    if (file.references == 1) {
        file.state = clFileCtrl::STATE_LOADED;
        file.slot = clMMTEXCTRL::setTexture(m_table[id].fileName, false, false);
    }
    return true;
}

void clImageResourceManager::free(int id, bool release)
{
    if (!chkValidedFileID(id)) {
        return;
    }
    clFileCtrl& file = *m_files[id];
    if (file.references <= 0) {
        return;
    }
    // With three references, a releasing call leaves two and keeps the texture, while a call
    // without release skips the count and unloads for the remaining users too.
    if (release) {
        file.references -= 1;
        if (file.references > 0) {
            return;
        }
    }
    if (file.state == clFileCtrl::STATE_LOADED && IsTextureSlot(file.slot)) {
        clMMTEXCTRL::releaseTexture(file.slot);
    }
    file.reset();
}

void clImageResourceManager::freeAll(bool release)
{
    // The walk reaches id 0, but free rejects it because valid ids start at 1.
    for (int id = getCount() - 1; id >= 0; --id) {
        free(id, release);
    }
}

void clImageResourceManager::loadScene(int scene, bool flag)
{
    for (int id = getCount() - 1; id >= 0; --id) {
        if (m_table[id].scene == scene) {
            load(id, flag);
        }
    }
}

void clImageResourceManager::freeScene(int scene, bool release)
{
    for (int id = getCount() - 1; id >= 0; --id) {
        if (m_table[id].scene == scene) {
            free(id, release);
        }
    }
}

int clImageResourceManager::getTextureHandle(int id) const
{
    // The image must be loaded, the texture table must exist and the slot must still have a user
    // there; otherwise the slot's texture name would not belong to this image.
    if (!isLive(id) || mm_control_texture == nullptr) {
        return -1;
    }
    const int slot = m_files[id]->slot;
    if (!IsTextureSlot(slot) || mm_control_texture[slot].references <= 0) {
        return -1;
    }
    const int name = static_cast<int>(mm_control_texture[slot].texture);
    // GL never gives out 0 as a texture name, so 0 is reported as no texture.
    return name >= 1 ? name : -1;
}

void clImageResourceManager::dumpFile(const char* path) const
{
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        return;
    }
    for (int id = 0; id < getCount(); ++id) {
        if (isLive(id) && m_table[id].fileName != nullptr) {
            std::fprintf(out, "%s\n", m_table[id].fileName);
        }
    }
    std::fclose(out);
}

bool clImageResourceManager::setPngImageData(int id, const unsigned char*) const { return chkValidedFileID(id); }
