#include "tests/support/common/DataTree.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/io/clJVLamp.h"
#include "common/seq/PreLoad.h"
#include "common/seq/clCreditDisplay.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/SpriteFontTables.h"
#include "common/sprite/clFader.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/FontImageWriter.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/PixelFont.h"
#include "tests/support/common/TreeTemplate.h"

namespace {

constexpr int RESIDENT_SCENES[] = {25, 62, 65};
constexpr stPicture::tRGBA WHITE = {255, 255, 255, 255};
constexpr int CREDIT_LABEL_IMAGE = 762;  // "sel_bottom_credit"
constexpr int FREE_LABEL_IMAGE = 591;    // "sel_bottom_free"
constexpr int SLASH_IMAGE = 1036;        // "sel_bottom_credit_s"
constexpr int CREDIT_FRAMES = 200;       // two rows of 100 frames
constexpr int GRADATION_IMAGE = 33;
constexpr int CROSSHATCH_IMAGE = 6;
constexpr int WHITE_IMAGE = 54;
constexpr int CROSSHATCH_STEP = 32;

// A picture of image `id`'s real size, all of `colour`.
stPicture PictureOfImage(int id, stPicture::tRGBA colour)
{
    const clImageResourceManager::stFileData& image = ImageFileList[id];
    return stPicture(static_cast<int>(image.realSize[0]), static_cast<int>(image.realSize[1]), colour);
}

// `text` in the pixel font in the top-left corner of an otherwise transparent picture
// of image `id`'s real size, so that a part drawn at scale 1 shows it at its size.
void WriteTextImage(const std::filesystem::path& root, int id, const std::string& text)
{
    stPicture picture = PictureOfImage(id, {0, 0, 0, 0});
    DrawPixelText(picture, 0, 0, text, TREE_CREDIT_SCALE, WHITE);
    WriteImagePicture(root.string(), id, picture);
}

stAnmFixturePart PartAt(int image, int x)
{
    stAnmFixturePart part;
    part.image = image;
    part.tx = static_cast<float>(x);
    part.ty = static_cast<float>(TREE_CREDIT_Y);
    return part;
}

// Row 0 (frames 0..99): the label, the credit places, the slash and the cost places,
// whose images the display replaces with the digits of its numbers. Row 1: the
// free-play label.
std::string CreditAnimation()
{
    tAnmFixtureFrame credits = {PartAt(CREDIT_LABEL_IMAGE, TREE_CREDIT_X)};
    for (int place = 0; place < 3; ++place) {
        credits.push_back(PartAt(nsMenuCredit::CREDIT_PLACE_FIRST + place, TreeCreditPlaceX(place)));
        credits.push_back(PartAt(nsMenuCredit::COST_PLACE_FIRST + place, TreeCreditPlaceX(3 + place)));
    }
    credits.push_back(PartAt(SLASH_IMAGE, TreeCreditPlaceX(3) - TREE_CREDIT_PLACE));
    const tAnmFixtureFrame freePlay = {PartAt(FREE_LABEL_IMAGE, TREE_CREDIT_X)};
    std::vector<tAnmFixtureFrame> frames(CREDIT_FRAMES / 2, credits);
    frames.insert(frames.end(), CREDIT_FRAMES / 2, freePlay);
    return BuildAnm(frames);
}

void WriteCreditDisplay(const std::filesystem::path& root)
{
    for (int digit = 0; digit < 10; ++digit) {
        WriteTextImage(root, nsMenuCredit::DIGIT_IMAGE_ZERO + digit, std::to_string(digit));
    }
    WriteTextImage(root, SLASH_IMAGE, "/");
    WriteTextImage(root, CREDIT_LABEL_IMAGE, "CREDIT");
    WriteTextImage(root, FREE_LABEL_IMAGE, "FREE PLAY");
    WriteAnmFile(root.string(), nsMenuCredit::ANIME_ID, CreditAnimation());
}

// The images of the resident scenes that no font uses.
void WriteResidentImages(const std::filesystem::path& root)
{
    std::set<int> fontImages;
    for (const stFontData& font : font_table) {
        fontImages.insert(font.images, font.images + font.pageCount);
    }
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        const clImageResourceManager::stFileData& image = ImageFileList[id];
        const bool resident = std::find(std::begin(RESIDENT_SCENES), std::end(RESIDENT_SCENES), image.scene) !=
                              std::end(RESIDENT_SCENES);
        if (!resident || image.fileName == nullptr || fontImages.count(id) != 0) {
            continue;
        }
        if (id == clFader::BLACK_IMAGE || id == clFader::WHITE_IMAGE) {
            const uint8_t level = id == clFader::BLACK_IMAGE ? 0 : 255;
            const stPicture mask(static_cast<int>(image.realSize[0]), static_cast<int>(image.realSize[1]),
                                 {level, level, level, 255});
            WriteImagePicture(root.string(), id, mask);
        } else {
            WriteImagePicture(root.string(), id, LabelledPicture(id));
        }
    }
}

void WritePreloadTextures(const std::filesystem::path& root)
{
    stDdsFixture grey;
    grey.red = grey.green = grey.blue = 128;
    for (const std::string& name : std::set<std::string>(PreLoadData, PreLoadData + PRELOAD_COUNT)) {
        WriteDdsTexture(root.string(), name, grey);
    }
}

using tLampFrames = std::vector<int>;

// `value` for `lit` frames, then 0 for `dark` frames.
tLampFrames Blink(int value, int lit, int dark)
{
    tLampFrames frames(static_cast<std::size_t>(lit), value);
    frames.insert(frames.end(), static_cast<std::size_t>(dark), 0);
    return frames;
}

// One block of the lamp sheet: each lamp's frames by id; a lamp without frames has no
// row and keeps its state.
stLampBlock LampBlock(const std::string& state, const std::vector<tLampFrames>& lamps)
{
    stLampBlock block{state, {}};
    for (int id = 0; id < clJVLamp::ID_MAX; ++id) {
        const tLampFrames& frames = lamps[static_cast<std::size_t>(id)];
        if (frames.empty()) {
            continue;
        }
        std::vector<std::string> row = {clJVLamp::LampName[id], "tree"};
        for (int value : frames) {
            row.push_back(std::to_string(value));
        }
        block.rows.push_back(row);
    }
    return block;
}

// Each state shows differently: the attract loop blinks the tails and the mufflers, the
// menus glow
// steadily with the VIEW lamp dark, a selection flashes, the race lights the tails, the
// brake brightens them, charging the boost pulses the mufflers and the boost flickers
// them, and the view-lamp pattern blinks VIEW alone.
void WriteTreeLampSheet(const std::filesystem::path& root)
{
    std::vector<tLampFrames> attract;
    for (int bright : TREE_ATTRACT_LAMP_BRIGHT) {
        attract.push_back(Blink(bright, TREE_ATTRACT_LAMP_FRAMES, TREE_ATTRACT_LAMP_FRAMES));
    }
    const tLampFrames flash = Blink(15, 4, 4);
    const tLampFrames pulse = {2, 4, 6, 8, 10, 12, 14, 12, 10, 8, 6, 4};
    const tLampFrames flicker = {15, 15, 0, 0};
    WriteLampSheet(root.string(), {
                                      LampBlock("ATTRACT_LOOP", attract),
                                      LampBlock("MENU_LOOP", {{0}, {6}, {6}, {6}, {6}}),
                                      LampBlock("MENU_SELECT", {flash, flash, flash, flash, flash}),
                                      LampBlock("RACE_LOOP", {{0}, {8}, {8}, {4}, {4}}),
                                      LampBlock("RACE_BRAKE", {{0}, {15}, {15}, {4}, {4}}),
                                      LampBlock("RACE_CHARGE", {{0}, {8}, {8}, pulse, pulse}),
                                      LampBlock("RACE_BOOST", {{0}, {8}, {8}, flicker, flicker}),
                                      LampBlock("VIEW_LAMP", {Blink(1, 20, 20), {}, {}, {}, {}}),
                                  });
}

}  // namespace

void WriteMonitorPatterns(const std::filesystem::path& root)
{
    stPicture gradation = PictureOfImage(GRADATION_IMAGE, {0, 0, 0, 255});
    const int band = gradation.height / 4;
    for (int x = 0; x < gradation.width; ++x) {
        const auto level = static_cast<uint8_t>(x * 255 / (gradation.width - 1));
        const stPicture::tRGBA bands[4] = {
            {level, level, level, 255}, {level, 0, 0, 255}, {0, level, 0, 255}, {0, 0, level, 255}};
        for (int b = 0; b < 4; ++b) {
            gradation.fillRect(x, b * band, 1, band, bands[b]);
        }
    }
    WriteImagePicture(root.string(), GRADATION_IMAGE, gradation);
    stPicture crosshatch = PictureOfImage(CROSSHATCH_IMAGE, {0, 0, 0, 255});
    const int width = crosshatch.width;
    const int height = crosshatch.height;
    for (int at = 0; at < width; at += CROSSHATCH_STEP) {
        crosshatch.fillRect(at, 0, 1, height, WHITE);
    }
    for (int at = 0; at < height; at += CROSSHATCH_STEP) {
        crosshatch.fillRect(0, at, width, 1, WHITE);
    }
    crosshatch.fillRect(width - 1, 0, 1, height, WHITE);
    crosshatch.fillRect(0, height - 1, width, 1, WHITE);
    WriteImagePicture(root.string(), CROSSHATCH_IMAGE, crosshatch);
    WriteImagePicture(root.string(), WHITE_IMAGE, PictureOfImage(WHITE_IMAGE, WHITE));
}

namespace {

void WriteCommonTreeFiles(const std::filesystem::path& root)
{
    for (int font = 0; font < FONT_MAX; ++font) {
        WriteFontImages(root.string(), static_cast<FONT_ID>(font), enGlyphStyle::Letter);
    }
    WriteResidentImages(root);
    WriteCreditDisplay(root);
    WritePreloadTextures(root);
    WriteTreeLampSheet(root);
    WriteMonitorPatterns(root);
}

}  // namespace

void WriteCommonDataTree(const std::filesystem::path& root)
{
    WriteTreeFromTemplate("common", root, WriteCommonTreeFiles);
}
