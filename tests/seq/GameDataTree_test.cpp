// The generated tree the game runs on holds a file for every image and animation the
// program can ask for: an image of each id in its real size, an animation of each id
// that the reader accepts and whose parts show only images the tree holds; and the
// lamp sheet, with a pattern for every state the game puts the cabinet lamps in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/io/clLampSwitch.h"
#include "common/sprite/AnmFile.h"
#include "common/sprite/ImageTables.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/GameDataTree.h"

namespace {

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 128-byte header of a DDS file and its first pixel: all the image checks read, of
// pictures that together are many megabytes.
std::vector<unsigned char> ReadImageStart(const std::filesystem::path& path)
{
    std::vector<unsigned char> bytes(132);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

uint32_t Word(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool HoldsImage(const std::filesystem::path& tree, int id)
{
    return id >= 0 && id < IMAGE_FILE_COUNT && ImageFileList[id].fileName != nullptr &&
           std::filesystem::exists(tree / ImageFileList[id].fileName);
}

// The ids of the table without a DDS file, and those whose picture is not of the
// table's real size.
void CheckImages(const std::filesystem::path& tree)
{
    std::set<int> missing;
    std::set<int> misfit;
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        const clImageResourceManager::stFileData& image = ImageFileList[id];
        if (image.fileName == nullptr) {
            continue;
        }
        const std::vector<unsigned char> bytes = ReadImageStart(tree / image.fileName);
        if (bytes.size() < 20 || Word(bytes, 0) != 0x20534444u) {
            missing.insert(id);
            continue;
        }
        const auto height = static_cast<float>(Word(bytes, 12));
        const auto width = static_cast<float>(Word(bytes, 16));
        if (width != image.realSize[0] || height != image.realSize[1]) {
            misfit.insert(id);
        }
    }
    EXPECT_EQ(missing, std::set<int>{}) << "image ids without a DDS file";
    EXPECT_EQ(misfit, std::set<int>{}) << "image ids whose picture is not of the table's size";
}

// The image a part shows: an image id, or the atlas image of a UV row given negated.
int PartImage(int image) { return image < 0 && -image < IMAGE_UV_COUNT ? ImageUVList[-image].image : image; }

void CheckAnimations(const std::filesystem::path& tree)
{
    std::set<int> invalid;
    std::set<int> unshown;
    for (int id = 1; id < ANIME_FILE_COUNT; ++id) {
        const std::vector<unsigned char> bytes = ReadBytes(tree / sprite_anime_data_file[id]);
        if (bytes.empty() || clAnmView::check(bytes.data(), bytes.size()) != clAnmView::CHECK_OK) {
            invalid.insert(id);
            continue;
        }
        const clAnmView view(bytes.data());
        for (int frame = 0; frame < view.getFrames(); ++frame) {
            for (int part = 0; part < view.getPartCount(frame); ++part) {
                const int image = PartImage(view.getPart(frame, part).image);
                // 0 shows nothing; 1 is the menus' blank, which the program draws itself.
                if (image > 1 && !HoldsImage(tree, image)) {
                    unshown.insert(image);
                }
            }
        }
    }
    EXPECT_EQ(invalid, std::set<int>{}) << "animation ids without a valid file";
    EXPECT_EQ(unshown, std::set<int>{}) << "images the animations show which the tree lacks";
}

// The marker pictures name themselves in a light frame, unlike the marker tests' solid
// colour, which on the game's screens looked like a missing texture.
void CheckRivalMarkers(const std::filesystem::path& tree)
{
    const std::vector<unsigned char> marker{MARKER_FIXTURE_COLOUR[0], MARKER_FIXTURE_COLOUR[1],
                                            MARKER_FIXTURE_COLOUR[2]};
    for (int row = MARKER_FIRST_UV; row <= MARKER_LAST_UV; ++row) {
        const int id = ImageUVList[row].image;
        const std::vector<unsigned char> bytes = ReadImageStart(tree / ImageFileList[id].fileName);
        ASSERT_GT(bytes.size(), 131u) << id;
        // The first pixel after the 128-byte header of the uncompressed picture.
        EXPECT_NE(std::vector<unsigned char>(bytes.begin() + 128, bytes.begin() + 131), marker) << id;
    }
}

// Every lamp that a state is entered for has a pattern in it (the view-lamp pattern is
// the VIEW lamp's alone), and every state but the stopped one lights a lamp at some
// frame.
void CheckLamps(const std::filesystem::path& tree)
{
    const ScopedChdir inTree(tree);
    const clLampSwitch lamps;
    for (int state = 0; state < clLampSwitch::TESTMODE; ++state) {
        bool lit = false;
        for (int lamp = 0; lamp < clJVLamp::ID_MAX; ++lamp) {
            const clLampSwitch::tPattern& pattern = lamps.getPattern(state, lamp);
            if (state != clLampSwitch::VIEW_LAMP || lamp == clJVLamp::VIEW) {
                EXPECT_FALSE(pattern.empty()) << clLampSwitch::StateString[state][0] << " " << clJVLamp::LampName[lamp];
            }
            lit = lit || std::any_of(pattern.begin(), pattern.end(), [](uint8_t value) { return value != 0; });
        }
        EXPECT_TRUE(lit) << clLampSwitch::StateString[state][0];
    }
}

// One case: the tree is large, and written once.
TEST(GameDataTree, HoldsEveryImageAnimationAndLampPatternTheProgramCanAskForEachImageNamingItself)
{
    const TempFolder tree;
    WriteGameDataTree(tree.path());
    CheckImages(tree.path());
    CheckAnimations(tree.path());
    CheckRivalMarkers(tree.path());
    CheckLamps(tree.path());
}

}  // namespace
