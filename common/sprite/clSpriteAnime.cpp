/*
 * Plays key-frame animations and turns the shown frame into sprites. setAnime obtains the bytes
 * from the file cache, from disk or from the caller, and start_ checks them and sets up the run.
 * update then copies the current frame to the displayed one and advances the run, and draw
 * combines each part of the displayed frame with the animation's own transform. The low eight flag
 * bits mark bad data or a bad range, and while one is set the animation neither advances nor
 * draws.
 */
#include "common/sprite/clSpriteAnime.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>

#include "common/file/clFileCacheManager.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteManager.h"

namespace {

// UV rows travel as negative image numbers, so -5 means row 5; rows below this one are refused.
constexpr int FIRST_UV_ROW = 2;
constexpr int MODE_MASK = 0x7f;

// The play modes a run may use; others would step past the run into frames the file
// may not have.
bool IsPlayMode(int mode)
{
    switch (mode) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7:
    // 0x81 and 0x82 are left out, so hold and hide-at-end run forwards only, and endOfRun_ has no
    // backward case for them.
    case 0x83: case 0x84: case 0x85: case 0x86: case 0x87:
        return true;
    default:
        return false;
    }
}

bool IsImageId(int image) { return image >= 2 && image < IMAGE_FILE_COUNT; }

bool IsUVRow(int row) { return row >= FIRST_UV_ROW && row < IMAGE_UV_COUNT; }

}  // namespace

clSpriteAnime::clSpriteAnime(clSpriteManager* manager) : m_manager(manager) {}

clSpriteAnime::~clSpriteAnime() { releaseData_(); }

// Lets go of the bytes whichever way they are held: a cache lock is returned, an owned buffer is
// freed and a caller's pointer is just forgotten. The flags stay as they were, so the caller has
// to set them or go on to start_.
void clSpriteAnime::releaseData_()
{
    if (!m_locked_name.empty()) {
        if (clFileCacheManager* cache = clFileCacheManager::getInstance()) {
            cache->unlock(m_locked_name.c_str());
        }
        m_locked_name.clear();
    }
    m_owned.reset();
    m_data = nullptr;
    m_size = 0;
}

// Takes no ownership. Call it after releaseData_, or the earlier cache lock or buffer would stay
// behind unnoticed.
void clSpriteAnime::holdData_(const char* data, int size)
{
    m_data = data;
    m_size = size;
}

bool clSpriteAnime::readFromCache_(const char* path)
{
    clFileCacheManager* cache = clFileCacheManager::getInstance();
    char* data = nullptr;
    unsigned int size = 0;
    if (cache == nullptr || !cache->isLoad(path) || !cache->getData(path, &data, &size) || data == nullptr ||
        size <= clAnmView::HEADER_SIZE) {
        return false;
    }
    releaseData_();
    // A locked entry is played in place, and its name is kept so that releaseData_ can unlock it.
    // Without the lock nothing holds the cached bytes for this animation, so it plays a private
    // copy.
    if (cache->lock(path)) {
        m_locked_name = path;
        holdData_(data, static_cast<int>(size));
        return true;
    }
    m_owned = std::make_unique<char[]>(size);
    std::memcpy(m_owned.get(), data, size);
    holdData_(m_owned.get(), static_cast<int>(size));
    return true;
}

bool clSpriteAnime::readFile_(const char* path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return false;
    }
    const std::streamoff length = file.tellg();
    // The file was opened at its end, so the position is its length. A failed tellg gives -1 and
    // is refused here as well.
    if (length <= static_cast<std::streamoff>(clAnmView::HEADER_SIZE)) {
        std::cout << "illigal file size " << path << std::endl;
        return false;
    }
    releaseData_();
    m_owned = std::make_unique<char[]>(static_cast<std::size_t>(length));
    file.seekg(0);
    file.read(m_owned.get(), length);
    // The previous data is already gone at this point, so a short read leaves the animation
    // holding nothing.
    if (file.gcount() != length) {
        std::cout << "can't file read " << path << std::endl;
        m_owned.reset();
        return false;
    }
    holdData_(m_owned.get(), static_cast<int>(length));
    return true;
}

void clSpriteAnime::setAnime(int id, int mode, int first, int count, int speed)
{
    clrBound();
    if (id < 0 || id >= ANIME_FILE_COUNT) {
        m_flags |= FLAG_INVALID_DATA;
        std::cout << "illigal anmid " << id << std::endl;
        return;
    }
    const char* path = sprite_anime_data_file[id];
    // The disk is read only when the cache cannot supply the file. If both fail, the flag keeps
    // update and draw from acting.
    if (!readFromCache_(path) && !readFile_(path)) {
        m_flags |= FLAG_INVALID_DATA;
        return;
    }
    start_(mode, first, count, speed);
}

void clSpriteAnime::setAnime(const void* data, int size, int mode, int first, int count, int speed)
{
    // When the caller passes the pointer already held, releasing it would free or unlock the very
    // bytes about to be played.
    if (data != m_data) {
        releaseData_();
        holdData_(static_cast<const char*>(data), size);
    }
    start_(mode, first, count, speed);
}

void clSpriteAnime::setAnime(int mode, int first, int count, int speed)
{
    // Does nothing while the data or the last range is marked invalid; one of the other overloads
    // has to start the animation again.
    if (*this) {
        start_(mode, first, count, speed);
    }
}

bool clSpriteAnime::start_(int mode, int first, int count, int speed)
{
    if (mode == ANM_HOLD) {
        m_flags |= FLAG_BOUND;
    }
    // The negative test comes before the cast, since a negative size would become a huge one and
    // defeat the length check.
    if (m_data == nullptr || m_size < 0 ||
        clAnmView::check(m_data, static_cast<std::size_t>(m_size)) != clAnmView::CHECK_OK) {
        m_flags |= FLAG_INVALID_DATA;
        return false;
    }
    m_flags &= ~FLAG_INVALID_DATA;
    const int frames = clAnmView(m_data).getFrames();
    // Zero means up to the last frame: with 10 frames and first 4, the count becomes 6. A first
    // frame past the end gives a negative count, which the next test refuses.
    if (count == 0) {
        count = frames - first;
    }
    if (!IsPlayMode(mode) || first < 0 || count < 0 || first + count > frames) {
        m_flags |= FLAG_INVALID_RANGE;
        return false;
    }
    m_mode = mode;
    m_flags &= ~(FLAG_INVALID_RANGE | FLAG_BOUND | FLAG_HIDDEN);
    m_run_length = count;
    // A backward run starts at its highest frame: first 4 and count 6 start at frame 9.
    m_first_frame = isBackward_() ? first + count - 1 : first;
    m_speed = speed;
    m_speed_counter = speed;
    m_disp_frame = m_first_frame;
    m_current_frame = m_first_frame;
    m_remaining = count;
    // This mode is hidden from its start, so draw skips it while the frames still advance and
    // endOfRun_ still marks it bound.
    if (mode == ANM_HIDE_AT_END) {
        m_flags |= FLAG_HIDDEN;
    }
    return true;
}

void clSpriteAnime::stop()
{
    m_flags |= FLAG_BOUND;
    m_mode = ANM_HOLD;
}

int clSpriteAnime::getFrames() const { return *this ? clAnmView(m_data).getFrames() : 0; }

int clSpriteAnime::getFrame() const { return *this ? m_current_frame : 0; }

void clSpriteAnime::setPosition(float x, float y)
{
    m_position[0] = x;
    m_position[1] = y;
}

void clSpriteAnime::setPosition(float x, float y, float z)
{
    setPosition(x, y);
    m_position[2] = z;
}

void clSpriteAnime::setScale(float x, float y)
{
    m_scale[0] = x;
    m_scale[1] = y;
}

void clSpriteAnime::setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa)
{
    const int multiply[4] = {mr, mg, mb, ma};
    const int add[4] = {ar, ag, ab, aa};
    std::memcpy(m_multiply, multiply, sizeof(m_multiply));
    std::memcpy(m_add, add, sizeof(m_add));
}

void clSpriteAnime::setImageReplace(int image, int newImage)
{
    if (image == 0) {
        m_replace.clear();
        m_replace_objects.clear();
        return;
    }
    if (newImage != 0) {
        m_replace[image] = newImage;
    } else {
        m_replace.erase(image);
    }
    // A number and an object are never both set for one image; each setter removes the other kind.
    m_replace_objects.erase(image);
}

// The row is stored negated, which keeps it apart from image ids. Row 0 therefore removes the
// replacement, and image 0 clears them all.
void clSpriteAnime::setImageReplaceUV(int image, int row) { setImageReplace(image, -row); }

// The map keeps a bare pointer, and draw calls each object in it even when its image is not in the
// frame. Remove the object here before it is destroyed.
void clSpriteAnime::setImageReplace(int image, clSpriteAnimeReplace* object)
{
    if (image == 0) {
        m_replace.clear();
        m_replace_objects.clear();
        return;
    }
    m_replace.erase(image);
    if (object != nullptr) {
        m_replace_objects[image] = object;
    } else {
        m_replace_objects.erase(image);
    }
}

int clSpriteAnime::getImageReplace(int image) const
{
    const auto found = m_replace.find(image);
    return found != m_replace.end() ? found->second : 0;
}

// Applies one number replacement, without following chains: image 20 replaced by -5 yields the
// image of UV row 5. Object replacements are not considered, so the original image is still the
// one loaded.
int clSpriteAnime::loadedImage_(int image) const
{
    const auto replaced = m_replace.find(image);
    if (replaced != m_replace.end()) {
        image = replaced->second;
    }
    if (image < 0) {
        return IsUVRow(-image) ? ImageUVList[-image].image : 0;
    }
    return IsImageId(image) ? image : 0;
}

// Runs the action once per part and frame, without removing duplicates: an image used by 3 parts
// in each of 10 frames gets 30 calls. Loading and freeing share this walk so that their counts
// match.
template <class tAction>
void clSpriteAnime::forEachUsedImage_(tAction action) const
{
    const clAnmView view(m_data);
    for (int frame = 0; frame < view.getFrames(); ++frame) {
        for (int i = 0; i < view.getPartCount(frame); ++i) {
            const int id = loadedImage_(view.getPart(frame, i).image);
            if (id > 1) {
                action(id);
            }
        }
    }
}

void clSpriteAnime::loadSprite()
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (!*this || images == nullptr) {
        return;
    }
    forEachUsedImage_([images](int id) { images->load(id, true); });
}

// Walks the data and replacements as they are now, so call it before changing either. Otherwise
// the references go back to different images from those loadSprite took.
void clSpriteAnime::freeSprite()
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    if (!*this || images == nullptr) {
        return;
    }
    std::cout << "clSpriteAnime::freeSprite - start" << std::endl;
    forEachUsedImage_([images](int id) { images->free(id, true); });
    std::cout << "clSpriteAnime::freeSprite - end" << std::endl;
}

void clSpriteAnime::update()
{
    if ((m_flags & FLAG_LOAD_PENDING) != 0) {
        m_flags &= ~FLAG_LOAD_PENDING;
        loadSprite();
    }
    if (!*this) {
        return;
    }
    // The displayed frame is taken before the step, so the first update after a start shows the
    // first frame. getFrame can then already be one step ahead of getDispFrame.
    m_disp_frame = m_current_frame;
    anime();
}

void clSpriteAnime::anime()
{
    if (!*this) {
        return;
    }
    // Speed is the number of calls a frame lasts: with 3 the counter goes 2, 1, 0 and the third
    // call moves on. Zero or a negative speed moves on at each call, like 1.
    m_speed_counter -= 1;
    if (m_speed_counter > 0) {
        return;
    }
    // The frame just finished is counted here, so a run of 3 frames steps twice and ends on the
    // third count.
    m_remaining -= 1;
    m_speed_counter = m_speed;
    if (m_remaining > 0) {
        m_current_frame += isBackward_() ? -1 : 1;
        return;
    }
    endOfRun_();
}

void clSpriteAnime::endOfRun_()
{
    // Set at the end of each pass, in looping modes too. It stays set until clrBound or a
    // successful start, so a caller watching for the next pass has to clear it.
    m_flags |= FLAG_BOUND;
    switch (m_mode) {
    case ANM_HIDE_AT_END:
    case ANM_ONCE_HIDE:
    case ANM_ONCE_HIDE | ANM_BACKWARD:
        m_flags |= FLAG_HIDDEN;
        break;
    case ANM_RETURN:
    case ANM_RETURN | ANM_BACKWARD:
        m_mode = ANM_HOLD;
        // For a backward run the first frame is the highest one, so both directions return to
        // where they began.
        m_current_frame = m_first_frame;
        break;
    case ANM_ONCE:
    case ANM_ONCE | ANM_BACKWARD:
        // The current frame is left alone, so the last one reached stays on show.
        m_mode = ANM_HOLD;
        break;
    case ANM_LOOP:
    case ANM_LOOP | ANM_BACKWARD:
        m_remaining = m_run_length;
        m_current_frame = m_first_frame;
        break;
    case ANM_PINGPONG:
    case ANM_PINGPONG | ANM_BACKWARD:
        m_mode ^= ANM_BACKWARD;
        // The end frame has already been shown and is not repeated, hence one frame fewer. A run
        // over frames 0 to 3 shows 0, 1, 2, 3, 2, 1, 0, 1 and so on.
        m_remaining = m_run_length - 1;
        m_current_frame += isBackward_() ? -1 : 1;
        break;
    default:
        break;
    }
}

void clSpriteAnime::draw()
{
    clSpriteManager* manager = SpriteManagerOrDefault(m_manager);
    if (!*this || isHidden() || manager == nullptr) {
        return;
    }
    const float c = std::cos(m_rotate);
    const float s = std::sin(m_rotate);
    // A00, A01, A10, A11, x, y
    const float a[6] = {c * m_scale[0], -s * m_scale[1], s * m_scale[0], c * m_scale[1], m_position[0],
                        m_position[1]};
    // Objects start each draw at zero scale, and drawPart_ places those whose image occurs in the
    // frame. The others would otherwise keep their placement from an earlier frame.
    for (auto& replaced : m_replace_objects) {
        replaced.second->setScale(0.0f, 0.0f);
    }
    const clAnmView view(m_data);
    for (int i = 0; i < view.getPartCount(m_disp_frame); ++i) {
        drawPart_(view.getPart(m_disp_frame, i), a);
    }
}

void clSpriteAnime::drawPart_(const stAnmPart& part, const float a[6])
{
    int image = part.image;
    clSpriteAnimeReplace* object = nullptr;
    const auto replaced = m_replace.find(image);
    // A number that differs from the original wins; only without one is an object looked up.
    if (replaced != m_replace.end() && replaced->second != image) {
        image = replaced->second;
    } else {
        const auto found = m_replace_objects.find(image);
        object = found != m_replace_objects.end() ? found->second : nullptr;
    }
    // The animation's matrix multiplies the part's from the left, with a and b as the part's first
    // column and c and d as its second. The part's offset goes through the same matrix before the
    // position is added.
    const float m00 = a[0] * part.a + a[1] * part.b;
    const float m01 = a[0] * part.c + a[1] * part.d;
    const float m10 = a[2] * part.a + a[3] * part.b;
    const float m11 = a[2] * part.c + a[3] * part.d;
    const float tx = a[0] * part.tx + a[1] * part.ty + a[4];
    const float ty = a[2] * part.tx + a[3] * part.ty + a[5];
    int multiply[4];
    int add[4];
    for (int k = 0; k < 4; ++k) {
        // 256 stands for 1.0, so two halves give 128 * 128 / 256 = 64, a quarter. The product is
        // formed in 64 bits because two large ints could overflow.
        multiply[k] = static_cast<int>(static_cast<int64_t>(part.multiply[k]) * m_multiply[k] / 256);
        add[k] = part.add[k] + m_add[k];
    }
    auto colour = [&](clSpriteRootEntry& entry) {
        for (int k = 0; k < 4; ++k) {
            entry.m_modulate[k] = static_cast<float>(multiply[k]) / 256.0f;
            entry.m_offset[k] = static_cast<float>(add[k]) / 256.0f;
        }
        entry.m_blend_mode = clAnmView::blendMode(part.blend);
        entry.m_depth_test = false;
        entry.m_depth_write = false;
        entry.m_sort_key = 0.0f;
    };
    const float matrix[6] = {m00, m01, m10, m11, tx, ty};
    // The corners run from top left through top right and bottom right to bottom left, and the
    // row's width and height give the size.
    if (image <= -FIRST_UV_ROW && IsUVRow(-image)) {
        const stImageUVData& row = ImageUVList[-image];
        clSpriteMatrixEntryUV entry;
        entry.m_image_id = row.image;
        entry.m_texture.point[0] = {row.left, row.top};
        entry.m_texture.point[1] = {row.right, row.top};
        entry.m_texture.point[2] = {row.right, row.bottom};
        entry.m_texture.point[3] = {row.left, row.bottom};
        std::memcpy(entry.m_matrix, matrix, sizeof(matrix));
        entry.m_scale_x = row.width;
        entry.m_scale_y = row.height;
        colour(entry);
        SpriteManagerOrDefault(m_manager)->entry(entry);
        return;
    }
    // Numbers that name no image draw nothing. The test comes before the object branch, so an
    // object set for such a number keeps the zero scale given by draw.
    if (!IsImageId(image)) {
        return;
    }
    if (object == nullptr) {
        clSpriteMatrixEntry entry;
        entry.m_image_id = image;
        std::memcpy(entry.m_matrix, matrix, sizeof(matrix));
        entry.m_z = m_position[2];
        colour(entry);
        SpriteManagerOrDefault(m_manager)->entry(entry);
        return;
    }
    if (object->isMatrixType()) {
        // setMatrix expects each row with its offset, so the values are reordered from the layout
        // used for sprites.
        const float six[6] = {m00, m01, tx, m10, m11, ty};
        object->setMatrix(six);
    } else {
        // Only the diagonal is passed on, so an object of this kind does not receive rotation or
        // shear. An object has a single placement, so when its image occurs in several parts the
        // last one counts.
        object->setScale(m00, m11);
        object->setPosition(tx, ty);
    }
    object->setZ(m_position[2]);
    object->setColorTransform(multiply[0], multiply[1], multiply[2], multiply[3], add[0], add[1], add[2], add[3]);
}

// An unknown key creates an animation in place, since the type cannot be copied. It begins marked
// as invalid data, so the cluster's update and draw pass over it until setAnime succeeds.
clSpriteAnime& clSpriteAnimeCluster::operator[](int key) { return m_animes.try_emplace(key).first->second; }

void clSpriteAnimeCluster::update()
{
    for (auto& anime : m_animes) {
        anime.second.update();
    }
}

void clSpriteAnimeCluster::draw()
{
    for (auto& anime : m_animes) {
        anime.second.draw();
    }
}
