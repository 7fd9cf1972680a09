#pragma once

#include <memory>
#include <vector>

#include "common/system/teSingleton.h"

namespace nsImage {

// Images are grouped into scenes, so that a screen's images load and release together.
enum emSceneID {
    SCENE_EMPTY = 0,
    SCENE_MAX = 67,
};

// The scenes that stay loaded while the game runs.
constexpr int NotDeleteImageSceneID[] = {25, 26, 11, 62, 41, 63, 65, 12};

}  // namespace nsImage

// Turns image ids into textures of the texture table on demand and counts their
// references, so that an image shared by several sprites is loaded once and released
// with its last user. Main thread only.
class clImageResourceManager {
public:
    struct stFileData {
        const char* fileName;  // null in the empty records
        int reserved;
        int palletMember;
        bool alpha;
        float size[2];
        float normalizeSize[2];
        float realSize[2];
        int scene;
    };

    class clFileCtrl {
    public:
        static constexpr int STATE_UNLOADED = 0;
        static constexpr int STATE_LOADED = 2;

        void reset()
        {
            slot = -1;
            references = 0;
            state = STATE_UNLOADED;
        }

        int slot = -1;
        int references = 0;
        int state = STATE_UNLOADED;
    };

    static clImageResourceManager* create(const stFileData* table, int count);
    // Destroys the table made by `create`.
    static void destroy();
    static clImageResourceManager* getInstance() { return teSingleton<clImageResourceManager>::getInstance(); }

    clImageResourceManager(const stFileData* table, int count);
    ~clImageResourceManager();
    clImageResourceManager(const clImageResourceManager&) = delete;
    clImageResourceManager& operator=(const clImageResourceManager&) = delete;

    bool chkValidedFileID(int id) const { return id >= 1 && id < static_cast<int>(m_files.size()); }
    const char* getFileName(int id) const;
    const float* getSize(int id) const;
    const float* getNormalizeSize(int id) const;
    const float* getRealSize(int id) const;
    bool isAlpha(int id) const;
    int getPalleteMember(int id) const;
    int getSceneID(int id) const;
    int getCount() const { return static_cast<int>(m_files.size()); }
    bool isLive(int id) const;
    int getReferences(int id) const;

    // Adds a reference; the first one loads the image's texture. A record without a
    // file takes no reference and loads nothing. The flag has no effect.
    bool load(int id, bool unused);
    // With `release`, drops one reference and unloads at the last; without, unloads at
    // once whatever the count.
    void free(int id, bool release);
    void freeAll(bool release);
    // Walks the ids from the highest down and loads (or frees) each image of `scene`.
    void loadScene(int scene, bool flag);
    void freeScene(int scene, bool release);

    // The GL texture name of a loaded image, −1 when there is none.
    int getTextureHandle(int id) const;
    void dumpFile(const char* path) const;
    bool setPngImageData(int id, const unsigned char* data) const;
    void disp() {}
    void update() {}

private:
    const stFileData* m_table;
    std::vector<std::unique_ptr<clFileCtrl>> m_files;
    teSingletonRegistration<clImageResourceManager> m_registration{this};
};
