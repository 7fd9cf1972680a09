#include "tests/support/race_console/DataTree.h"

#include <algorithm>
#include <vector>

#include "common/sprite/ImageTables.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/TreeTemplate.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race_console/CautionSheetWriter.h"
#include "tests/support/race_console/HudSpriteTexts.h"

namespace {

struct stHudAnimation {
    int file;
    std::vector<int> replaced;
    int frames = HUD_FIXTURE_FRAMES;
};

// The meter and overlay animations of the five bike classes.
const std::vector<stHudAnimation>& HudAnimations()
{
    static const std::vector<stHudAnimation> animations = {
        {40, {1167, 1168, 1169, 1170, 1529}},
        {42, {}},
        {45, {1178, 1179, 1180, 1177, 1532}},
        {46, {}},
        {38, {1442, 1443, 1444, 1441, 1525}},
        {39, {}},
        {35, {1154, 1155, 1156, 1157, 1521}},
        {37, {}},
        {43, {806, 807, 808, 735, 1164, 736, 737, 738, 739}},
        {44, {}},
        {19, {394, 393, 391, 392, 395, 636, 413, 390, 546}, 90},
        {20, {394, 393, 391, 392, 395, 636, 413, 390, 546}, 60},
        {25, {559, 829, 830, 831, 1271, 1281, 1272, 1273, 1282, 1274, 1275, 1276, 1277}, HUD_LAP_ROW_FRAMES},
        {26, {558, 828}},
        {27, {465, 415, 641, 466, 416, 640}, HUD_LONG_FIXTURE_FRAMES},
        {28, {644, 419, 469, 420, 470, 421, 471}, HUD_LONG_FIXTURE_FRAMES},
        {57, {836, 837, 838, 839, 542, 543, 538, 532, 533, 534, 535, 536, 537, 1476}},
        {58, {547, 548, 549, 637, 638, 639, 747}, 60},
        {59, {1267, 1271, 1281, 1272, 1273, 1282, 1274, 1275, 1276, 1277}},
        {60, {557, 827}},
        {49, {1534, 818, 820, 1597}, HUD_RANK_FRAMES},
        {50, {1086, 1577, 1085, 1467, 1087, 1088}, HUD_RANK_FRAMES},
        {21, {}, 60},
        {22, {}, 60},
        {23, {}, 60},
        {24, {630, 524}, 500},
        {67, {68, 71}, 600},
        {51, {909, 910, 911, 912, 913, 914, 1216, 1217, 1649, 899}, 300},
        {52, {}, 560},
        {53, {909, 910, 911, 912, 913, 914}, 1200},
        {54, {1254, 1474, 1231, 1241, 1239, 1249}, 300},
        {55, {1255, 1256, 1257, 1258, 1259, 1260, 1598}, 200},
        {56, {266}, 200},
        {134, {1131}, 200},
        {66, {}, 10},
        {30, {}, 10},
        {63, {558, 557, 748, 463, 462, 397}, HUD_LONG_FIXTURE_FRAMES},
        {64, {558, 557, 748, 463, 462, 397}, HUD_LONG_FIXTURE_FRAMES},
        {48, {}, 60},
        {47, {1533, 1536, 1537, 1538, 1539, 1540, 1541, 1542, 1543, 1544, 1545, 1546, 1547, 1548}, 60},
        // The caution signs, the burning-turn gauge (lamps, dash, plate, fill) and the
        // start prompt's level pairs.
        {70, {1651}, 20},
        {71, {1651}, 20},
        {12, {457, 619}, HUD_GAUGE_FRAMES},
        {13, {458, 620}, HUD_GAUGE_FRAMES},
        {14, {459, 621}, HUD_GAUGE_FRAMES},
        {15, {715}, HUD_GAUGE_FRAMES},
        {16, {}, HUD_GAUGE_FRAMES},
        {17, {625}, HUD_GAUGE_FRAMES},
        {6, {}, 30},
        {7, {}, 40},
        {8, {}, 30},
        {9, {}, 40},
        {10, {}, 30},
        {11, {}, 40},
        {80, {400}},
        {78, {400, 323, 324, 325, 326, 327}},
        {79, {400, 323, 324, 325, 326, 327}},
        {32, {398, 750, 565, 566, 567, 568, 642, 569}, 480},
    };
    return animations;
}

// Meter digits, needles and transmission marks; the time-up's and the goal's position
// pictures; the battle win digits.
// The gauge's pieces, lamp pictures, dash picture, fill and masks, the start prompt's
// markers, the caution signs' picture; the cut-in's faces, line pictures and window.
constexpr int HudImageRanges[][2] = {{1152, 1161}, {1165, 1174}, {1176, 1185}, {1440, 1449}, {804, 813},   {730, 739},
                                     {1439, 1439}, {1451, 1451}, {1453, 1453}, {1520, 1521}, {1524, 1525}, {1529, 1532},
                                     {1163, 1164}, {740, 747},   {523, 531},   {68, 77},     {711, 714},   {618, 618},
                                     {1151, 1151}, {123, 123},   {625, 625},   {890, 891},   {716, 716},   {378, 378},
                                     {382, 382},   {386, 386},   {1477, 1477}, {26, 30},     {35, 44},     {131, 165},
                                     {166, 265},   {303, 322},   {476, 485},   {645, 645}};
// The UV entries the gauge's lamps and the caution signs show.
constexpr int HudUVRanges[][2] = {{29, 61}, {2, 4}, {119, 121}, {223, 237}};

// A few stretches of each course, an alerting and a plain sign among them.
const std::vector<stCautionRecord> CourseCautions = {
    {20, 60, "HAIRPIN_CURVE_L"}, {100, 140, "SOFT_CURVE_R"}, {200, 230, "CRANK_R"}, {300, 340, "S_CURVE_L"}};

struct stMapPart {
    int image;
    float dx;
    float dy;
};

// Every frame: the parts placed from the map centre.
std::string MapAnimation(std::initializer_list<stMapPart> parts)
{
    std::vector<tAnmFixtureFrame> frames(MAP_FIXTURE_FRAMES);
    for (tAnmFixtureFrame& frame : frames) {
        for (const stMapPart& placed : parts) {
            stAnmFixturePart part;
            part.image = placed.image;
            part.tx = MAP_FIXTURE_CENTRE_X + placed.dx;
            part.ty = MAP_FIXTURE_CENTRE_Y + placed.dy;
            frame.push_back(part);
        }
    }
    return BuildAnm(frames);
}

stPicture WindowMask()
{
    stPicture mask(MAP_WINDOW_SIZE, MAP_WINDOW_SIZE);
    mask.fillRect(0, 0, MAP_WINDOW_SIZE / 2, MAP_WINDOW_SIZE, {255, 255, 255, 255});
    return mask;
}

ModelDesc MapSquareModel(float h)
{
    ModelMeshDesc mesh;
    mesh.positions = {{-h, 0.0f, -h}, {h, 0.0f, -h}, {h, 0.0f, h}, {-h, 0.0f, h}};
    mesh.normals.assign(4, {0.0f, 1.0f, 0.0f});
    mesh.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.sphereRadius = 2.0f * h;
    ModelMaterialDesc material;
    material.lighting = 0;
    material.cullEnable = 0;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    ModelNodeDesc square;
    square.id = "map";
    square.sphereRadius = 2.0f * h;
    square.meshes.push_back(mesh);
    ModelDesc model;
    model.materials.push_back(material);
    model.topNodes.push_back(square);
    return model;
}

}  // namespace

void WriteCourseMapModels(const std::filesystem::path& root, float half)
{
    for (const char* name : {"cs_navi.bin", "ym_navi.bin", "hm_navi.bin", "wg_navi.bin", "fc_navi.bin"}) {
        WriteModelFile(root, name, MapSquareModel(half));
    }
}

int HudAnimationFrames(int file)
{
    for (const stHudAnimation& animation : HudAnimations()) {
        if (animation.file == file) {
            return animation.frames;
        }
    }
    return 0;
}

void WriteRaceConsoleAnimations(const std::filesystem::path& root)
{
    for (const stHudAnimation& animation : HudAnimations()) {
        WriteAnmFile(root.string(), animation.file,
                     BuildAnm(NumberedFrames(animation.frames, 2, animation.replaced)));
    }
    // The anchor part sits exactly at the centre and the frame's picture well clear of
    // the window; the mask image is centred on it.
    WriteAnmFile(root.string(), MAP_FRAME_ANIME, MapAnimation({{266, 0.0f, 0.0f}, {643, -700.0f, -500.0f}}));
    constexpr float half = MAP_WINDOW_SIZE / 2.0f;
    WriteAnmFile(root.string(), 34, MapAnimation({{MAP_WINDOW_IMAGE, -half, -half}}));
}

void WriteRaceConsoleImages(const std::filesystem::path& root, stPicture::tRGBA field)
{
    // The images the elements put in by id, and the atlas images of the UV entries the
    // rank shows; the numbered frames' own images belong to the lower layers' trees.
    std::vector<int> images;
    for (const auto& range : HudImageRanges) {
        for (int id = range[0]; id <= range[1]; ++id) {
            images.push_back(id);
        }
    }
    for (const auto& range : HudUVRanges) {
        for (int row = range[0]; row <= range[1]; ++row) {
            images.push_back(ImageUVList[row].image);
        }
    }
    // The map's UV entries and the ghost marker's image.
    for (int row : {77, 108, 109, 110, 111, 112, 113, 114, 115, 116}) {
        images.push_back(ImageUVList[row].image);
    }
    images.push_back(400);
    // The pictures the HUD shows digits and letters of.
    for (const auto& [sprite, text] : HudSpriteTexts()) {
        images.push_back(ImageOfSprite(sprite));
    }
    std::sort(images.begin(), images.end());
    images.erase(std::unique(images.begin(), images.end()), images.end());
    for (int id : images) {
        WriteImagePicture(root.string(), id, SpritePicture(id, HudSpriteTexts(), field));
    }
    WriteMapWindowMask(root);
    WriteRivalMarkerPictures(root);
}

void WriteRivalMarkerPictures(const std::filesystem::path& root)
{
    for (int row = MARKER_FIRST_UV; row <= MARKER_LAST_UV; ++row) {
        const int id = ImageUVList[row].image;
        const float* size = ImageFileList[id].size;
        WriteImagePicture(root.string(), id,
                          stPicture(static_cast<int>(size[0]), static_cast<int>(size[1]), MARKER_FIXTURE_COLOUR));
    }
}

void WriteMapWindowMask(const std::filesystem::path& root)
{
    WriteImagePicture(root.string(), MAP_WINDOW_IMAGE, WindowMask());
}

namespace {

void WriteRaceConsoleTreeFiles(const std::filesystem::path& root, stPicture::tRGBA field)
{
    WriteRaceDataTree(root);
    WriteRaceConsoleAnimations(root);
    WriteRaceConsoleImages(root, field);
    for (int course = 0; course < 5; ++course) {
        WriteCautionSheet(root, course, CourseCautions);
    }
    WriteCourseMapModels(root);
}

}  // namespace

void WriteRaceConsoleDataTree(const std::filesystem::path& root, stPicture::tRGBA field)
{
    WriteTreeFromTemplate(TreeNameOnField("race_console", field), root,
                          [&](const std::filesystem::path& tree) { WriteRaceConsoleTreeFiles(tree, field); });
}
