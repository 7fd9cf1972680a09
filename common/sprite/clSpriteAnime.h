#pragma once

#include <map>
#include <memory>
#include <string>

#include "common/sprite/AnmFile.h"
#include "common/sprite/clSpriteAnimeReplace.h"

class clSpriteManager;

// Play modes: the low seven bits say what happens at the end of a run, bit 7 plays the
// run backwards.
enum ANM : int {
    ANM_HOLD = 1,
    ANM_HIDE_AT_END = 2,
    ANM_RETURN = 3,
    ANM_ONCE = 4,
    ANM_ONCE_HIDE = 5,
    ANM_LOOP = 6,
    ANM_PINGPONG = 7,
    ANM_BACKWARD = 0x80,
};

// Plays one sprite animation as a layer of sprites: steps through the key frames at a
// speed and play mode, and registers one sprite per part of the shown frame, placed by
// the part's matrix under the animation's position, scale and rotation and coloured by
// both colour transforms. Images can be swapped for other images or for replacement
// objects (text, other animations, boxes).
class clSpriteAnime : public clSpriteAnimeReplace {
public:
    static constexpr int FLAG_INVALID_DATA = 1 << 0;
    static constexpr int FLAG_INVALID_RANGE = 1 << 1;
    static constexpr int FLAG_LOAD_PENDING = 1 << 13;
    static constexpr int FLAG_BOUND = 1 << 14;
    static constexpr int FLAG_HIDDEN = 1 << 15;

    // A null manager selects the graphic frame's normal sprite list.
    explicit clSpriteAnime(clSpriteManager* manager = nullptr);
    ~clSpriteAnime() override;
    clSpriteAnime(const clSpriteAnime&) = delete;
    clSpriteAnime& operator=(const clSpriteAnime&) = delete;

    // Reads animation file `id` (from the file cache when it holds it) and starts it.
    void setAnime(int id, int mode, int first, int count, int speed);
    // Starts on bytes the caller keeps alive; they are checked before use.
    void setAnime(const void* data, int size, int mode, int first, int count, int speed);
    // Restarts on the data already held.
    void setAnime(int mode, int first, int count, int speed);

    explicit operator bool() const { return (m_flags & 0xff) == 0; }
    bool isBound() const { return (m_flags & FLAG_BOUND) != 0; }
    bool isHidden() const { return (m_flags & FLAG_HIDDEN) != 0; }
    int getFlags() const { return m_flags; }
    int getMode() const { return m_mode; }
    void clrBound() { m_flags &= ~FLAG_BOUND; }
    void stop();
    int getFrames() const;
    int getFrame() const;
    int getDispFrame() const { return m_disp_frame; }

    void setPosition(float x, float y) override;
    void setPosition(float x, float y, float z);
    void setScale(float x, float y) override;
    void setZ(float z) override { m_position[2] = z; }
    void setRotate(float radians) { m_rotate = radians; }
    void setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa) override;

    // A null manager selects the graphic frame's normal sprite list.
    void setSpriteManager(clSpriteManager* manager) { m_manager = manager; }

    void setImageReplace(int image, int newImage);
    void setImageReplaceUV(int image, int row);
    void setImageReplace(int image, clSpriteAnimeReplace* object);
    // The image drawn in place of `image`, 0 when none is set.
    int getImageReplace(int image) const;

    // Takes one image reference per use of an image in the file (after replacement);
    // freeSprite returns them.
    void loadSprite();
    void freeSprite();

    void update();
    void anime();
    void draw();

private:
    bool isBackward_() const { return (m_mode & ANM_BACKWARD) != 0; }
    bool start_(int mode, int first, int count, int speed);
    void endOfRun_();
    void releaseData_();
    bool readFile_(const char* path);
    bool readFromCache_(const char* path);
    void holdData_(const char* data, int size);
    // The image a part's image number loads: an image id, or the image of a UV row;
    // 0 when it names none.
    int loadedImage_(int image) const;
    template <class tAction>
    void forEachUsedImage_(tAction action) const;
    void drawPart_(const stAnmPart& part, const float a[6]);

    clSpriteManager* m_manager;
    std::unique_ptr<char[]> m_owned;
    const char* m_data = nullptr;
    int m_size = 0;
    std::string m_locked_name;  // the file cache entry this animation holds locked
    int m_mode = 0;
    int m_flags = FLAG_INVALID_DATA;
    int m_first_frame = 0;
    int m_run_length = 0;
    int m_speed = 0;
    int m_disp_frame = 0;
    int m_current_frame = 0;
    int m_remaining = 0;
    int m_speed_counter = 0;
    float m_scale[2] = {1.0f, 1.0f};
    float m_rotate = 0.0f;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    int m_multiply[4] = {256, 256, 256, 256};
    int m_add[4] = {0, 0, 0, 0};
    std::map<int, int> m_replace;
    std::map<int, clSpriteAnimeReplace*> m_replace_objects;
};

// Several animations under integer keys, updated and drawn in ascending key order.
class clSpriteAnimeCluster {
public:
    clSpriteAnime& operator[](int key);
    void update();
    void draw();
    void clear() { m_animes.clear(); }
    void clear(int key) { m_animes.erase(key); }
    std::size_t size() const { return m_animes.size(); }

private:
    std::map<int, clSpriteAnime> m_animes;
};
