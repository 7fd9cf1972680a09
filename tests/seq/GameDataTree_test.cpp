// The generated tree the game runs on holds a file for every image and animation the
// program can ask for: an image of each id in its real size, an animation of each id
// that the reader accepts and whose parts show only images the tree holds, and the
// lamp sheet, with a pattern for every state the game puts the cabinet lamps in. A
// player can read it: every digit and letter sprite the HUD and the screens cut shows
// its text, and no animation shows a glyph sheet or an atlas whole or flashes an image
// for one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/io/clLampSwitch.h"
#include "common/sprite/AnmFile.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/SpriteFontTables.h"
#include "race_console/clConsoleLapElements.h"
#include "race_console/clConsoleRank.h"
#include "race_console/clConsoleTime.h"
#include "race_console/clMeterBase.h"
#include "race_console/clResultTimeAttack.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/SpritePicture.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/GameDataTree.h"
#include "tests/support/seq/ScreenSpriteTexts.h"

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

// The tree is large, and written once for all its cases.
class GameDataTreeTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_tree = std::make_unique<TempFolder>();
        WriteGameDataTree(s_tree->path());
    }
    static void TearDownTestSuite() { s_tree.reset(); }

    static const std::filesystem::path& tree() { return s_tree->path(); }

    // The picture of image `id` as the tree holds it, read once.
    const stPicture& image(int id)
    {
        auto found = m_images.find(id);
        if (found == m_images.end()) {
            found = m_images.emplace(id, ReadSpriteDds(tree() / ImageFileList[id].fileName)).first;
        }
        return found->second;
    }

    // The text sprite `sprite` shows in the tree, `length` characters long.
    std::string textOf(int sprite, int length)
    {
        return ReadSpriteText(image(ImageOfSprite(sprite)), CellOfSprite(sprite), sprite, length);
    }

    static std::unique_ptr<TempFolder> s_tree;
    std::map<int, stPicture> m_images;
};

std::unique_ptr<TempFolder> GameDataTreeTest::s_tree;

TEST_F(GameDataTreeTest, HoldsEveryImageAnimationAndLampPatternTheProgramCanAskForEachImageNamingItself)
{
    CheckImages(tree());
    CheckAnimations(tree());
    CheckRivalMarkers(tree());
    CheckLamps(tree());
}

// The numbers a player watches, as the HUD's own tables cut them: each run of sprites
// from its zero (an image id, or −row counting rows up) shows `first`, `first` + 1, ...
TEST_F(GameDataTreeTest, TheHudsNumberSpritesShowTheirDigits)
{
    struct Run {
        const char* what;
        int zero;
        int first;
        int count;
    };
    std::vector<Run> runs = {
        {"race time", -clConsoleTime::DIGIT_ZERO_UV, 0, 10},
        {"lap row", -clConsoleTime::LAP_LABEL_ONE_UV, 1, 10},
        {"lap time", -clConsoleChangeLap::TIME_ZERO_UV, 0, 10},
        {"rest time", -clConsoleRestTime::DIGIT_ZERO_UV[0], 0, 10},
        {"lap", -clConsoleLap::LAP_ZERO_UV, 0, 10},
        {"lap count", -clConsoleLap::MAX_ONE_UV, 1, 10},
        {"position", -clConsoleRank::DIGIT_ONE_UV, 1, 9},
        {"riders", -clConsoleRank::COUNT_ONE_UV[1], 1, 9},
        {"board lap time", clResultTimeAttack::LAP_TIME_PART, 0, 10},
        {"board total time", clResultTimeAttack::TOTAL_TIME_PART, 0, 10},
        {"board place", clResultTimeAttack::RANK_DIGIT_ZERO[0], 0, 10},
    };
    for (emBikeID bike : {BIKE_NAKED, BIKE_SUPER_SPORTS, BIKE_BIG_SCOOTER, BIKE_AMERICAN, BIKE_MOTARD}) {
        runs.push_back({"speed", MeterArtOf(bike).speedDigitZero, 0, 10});
        runs.push_back({"gear", MeterArtOf(bike).gearDigitZero, 0, 10});
    }
    for (const Run& run : runs) {
        for (int k = 0; k < run.count; ++k) {
            const int sprite = run.zero + (run.zero < 0 ? -k : k);
            const std::string digits = std::to_string(run.first + k);
            EXPECT_EQ(textOf(sprite, static_cast<int>(digits.size())), digits) << run.what << ", sprite " << sprite;
        }
    }
}

// Every sprite the HUD and the screens show a text on reads back as that text; a blank
// one shows nothing lit.
TEST_F(GameDataTreeTest, EveryTextSpriteShowsItsText)
{
    for (const auto& [sprite, text] : ScreenSpriteTexts()) {
        if (!text.empty()) {
            EXPECT_EQ(textOf(sprite, static_cast<int>(text.size())), text) << "sprite " << sprite;
            continue;
        }
        const stCellBox cell = CellOfSprite(sprite);
        const stPicture& picture = image(ImageOfSprite(sprite));
        int lit = 0;
        for (int y = cell.y; y < cell.y + cell.height; ++y) {
            for (int x = cell.x; x < cell.x + cell.width; ++x) {
                lit += picture.at(x, y)[3] != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(lit, 0) << "blank sprite " << sprite;
    }
}

// No part shows a font's glyph page or an image the UV table cuts into cells whole, and
// no animation of several frames shows an image on one frame alone (as a frame numbered
// by the image it shows would).
TEST_F(GameDataTreeTest, NoAnimationShowsASheetWholeOrAnImageForOneFrame)
{
    std::set<int> sheets;
    for (const stFontData& font : font_table) {
        sheets.insert(font.images, font.images + font.pageCount);
    }
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        if (IsCutIntoCells(id)) {
            sheets.insert(id);
        }
    }
    std::set<int> showingSheets;
    std::set<int> flashing;
    for (int id = 1; id < ANIME_FILE_COUNT; ++id) {
        const std::vector<unsigned char> bytes = ReadBytes(tree() / sprite_anime_data_file[id]);
        ASSERT_EQ(clAnmView::check(bytes.data(), bytes.size()), clAnmView::CHECK_OK) << id;
        const clAnmView view(bytes.data());
        std::map<int, int> framesOfImage;
        for (int frame = 0; frame < view.getFrames(); ++frame) {
            std::set<int> shown;
            for (int part = 0; part < view.getPartCount(frame); ++part) {
                shown.insert(view.getPart(frame, part).image);
            }
            for (int image : shown) {
                ++framesOfImage[image];
            }
        }
        for (const auto& [image, frames] : framesOfImage) {
            if (sheets.count(image) != 0) {
                showingSheets.insert(id);
            }
            if (frames == 1 && view.getFrames() > 1) {
                flashing.insert(id);
            }
        }
    }
    EXPECT_EQ(showingSheets, std::set<int>{}) << "animations that show a glyph sheet or an atlas whole";
    EXPECT_EQ(flashing, std::set<int>{}) << "animations that show an image on one frame alone";
}

}  // namespace
