#include "tests/support/seq/DataTree.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "seq/seqGameOver.h"
#include "seq/seqTransmissionSelect.h"
#include "seq/util/MenuTables.h"
#include "seq/util/clChoiceScreenThread.h"
#include "seq/util/clMenuAllBattleInfo.h"
#include "seq/util/clMenuBattleBikeInfo.h"
#include "seq/util/clMenuSelect.h"
#include "seq/util/clMenuTimer.h"
#include "seq/util/clMenuTitle.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/TreeTemplate.h"
#include "tests/support/effect/CourseLightTreeWriter.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/effect/HeadLightTreeWriter.h"
#include "tests/support/effect/ShadowTreeWriter.h"
#include "tests/support/effect/DriftModelWriter.h"
#include "tests/support/effect/ScreenEffectTextureWriter.h"
#include "tests/support/effect/SmokeModelWriter.h"
#include "tests/support/effect/SparkModelWriter.h"
#include "tests/support/effect/TireLineTreeWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/AttractFilmWriter.h"
#include "tests/support/seq/AttractScreenFiles.h"
#include "tests/support/seq/ContinueSceneWriter.h"
#include "tests/support/seq/EndingWriter.h"
#include "tests/support/seq/LinkScreenFiles.h"
#include "tests/support/seq/MenuSceneWriter.h"
#include "tests/support/seq/NameEntryDataTree.h"
#include "tests/support/seq/RankingDataTree.h"
#include "tests/support/seq/ScreenSpriteTexts.h"
#include "tests/support/seq/SelectScreenFiles.h"
#include "tests/support/seq/TitleTrackWriter.h"

namespace {

// Every picture is a 256-pixel square; parts show it at half size.
constexpr float PART_SCALE = 0.5f;
constexpr float PART_SIZE = 128.0f;

stAnmFixturePart Part(int image, float x, float y)
{
    stAnmFixturePart part;
    part.image = image;
    part.a = part.d = PART_SCALE;
    part.tx = x;
    part.ty = y;
    return part;
}

// `count` frames that all show `parts`.
std::vector<tAnmFixtureFrame> Still(int count, const tAnmFixtureFrame& parts)
{
    return std::vector<tAnmFixtureFrame>(static_cast<std::size_t>(count), parts);
}

struct stAnimation {
    int id;
    std::vector<tAnmFixtureFrame> frames;
};

// The choice screens: the frame with the countdown's anchor at the top right, the plate
// in the middle with the cursor on the left (choice 0) or right (choice 1) choice, the
// labels under the choices and the prompt above, the title at the top left and the
// information items along the bottom.
std::vector<stAnimation> ChoiceScreen()
{
    std::vector<stAnimation> files;
    files.push_back({clChoiceScreenThread::FRAME_ANIME,
                     Still(30, {Part(clChoiceScreenThread::TIMER_ANCHOR_PART, 1150.0f, 40.0f)})});
    files.push_back({clMenuSelect::PLATE_ANIME, Still(60, {Part(clMenuSelect::PLATE_PART, 616.0f, 260.0f)})});
    // Rows 0, 1 and 2 stand on choice 0 (frames 1..130, 501..529), the others on choice 1.
    std::vector<tAnmFixtureFrame> cursor(531);
    for (int frame = 0; frame < 531; ++frame) {
        const bool left = frame < 200 || frame >= 500;
        cursor[static_cast<std::size_t>(frame)] = {left ? Part(clMenuSelect::CURSOR_PART[0], 440.0f, 400.0f)
                                                        : Part(clMenuSelect::CURSOR_PART[1], 790.0f, 400.0f)};
    }
    files.push_back({clMenuSelect::CURSOR_ANIME[0], cursor});
    files.push_back({clMenuSelect::CURSOR_ANIME[1], Still(531, {})});
    files.push_back({clMenuSelect::LABEL_ANIME, Still(361, {Part(clMenuSelect::LABEL_FRAME_PART, 616.0f, 530.0f),
                                                            Part(clMenuSelect::LABEL_PART[0], 440.0f, 540.0f),
                                                            Part(clMenuSelect::LABEL_PART[1], 790.0f, 540.0f),
                                                            Part(clMenuSelect::PROMPT_PART, 616.0f, 60.0f)})});
    // The countdown: the shown pair at the anchor; from frame 45 it moves down while the
    // incoming pair comes down from above.
    std::vector<tAnmFixtureFrame> digits(65);
    for (int frame = 0; frame < 65; ++frame) {
        const float shift = frame < 45 ? 0.0f : 2.0f * static_cast<float>(frame - 44);
        tAnmFixtureFrame& parts = digits[static_cast<std::size_t>(frame)];
        for (int pair = 0; pair < 2; ++pair) {
            parts.push_back(Part(nsMenuTimer::ReplaceID10[pair], 0.0f, shift));
            parts.push_back(Part(nsMenuTimer::ReplaceID01[pair], 64.0f, shift));
        }
        if (frame >= 45) {
            parts.push_back(Part(nsMenuTimer::ReplaceID10[2], 0.0f, shift - 40.0f));
            parts.push_back(Part(nsMenuTimer::ReplaceID01[2], 64.0f, shift - 40.0f));
        }
    }
    files.push_back({clMenuTimer::ANIME, digits});
    files.push_back({clMenuTitle::TITLE_ANIME, Still(200, {Part(clMenuTitle::BIKE_PART, 0.0f, 0.0f),
                                                           Part(clMenuTitle::NAME_PART, 140.0f, 0.0f)})});
    files.push_back({clMenuTitle::BASE_ANIME, Still(200, {Part(clMenuTitle::ANCHOR_PART, 40.0f, 30.0f)})});
    // One part of each item's group names the item.
    const int itemParts[nsMenuInformation::ITEM_NUM] = {858, 681, 860, 761, 1339, 592};
    tAnmFixtureFrame items;
    for (int item = 0; item < nsMenuInformation::ITEM_NUM; ++item) {
        items.push_back(Part(itemParts[item], 40.0f + 200.0f * static_cast<float>(item), 620.0f));
    }
    const int frames[nsMenuInformation::LAYOUT_NUM] = {322, 230, 532, 230};
    for (int layout = 0; layout < nsMenuInformation::LAYOUT_NUM; ++layout) {
        files.push_back({nsMenuInformation::AnimeID[layout], Still(frames[layout], items)});
    }
    files.push_back({clSeqTransmissionSelectThread::WAIT_ANIME, Still(60, {Part(692, 616.0f, 320.0f)})});
    return files;
}

// The panels of one seat each across the bottom third: the parts of panel p at column p.
std::vector<tAnmFixtureFrame> PanelFrames(const int (&base)[4][5])
{
    tAnmFixtureFrame parts;
    for (int panel = 0; panel < 4; ++panel) {
        const float x = 40.0f + 330.0f * static_cast<float>(panel);
        for (int k = 0; k < 5; ++k) {
            parts.push_back(Part(base[panel][k], x + (k % 2) * PART_SIZE, 440.0f + (k / 2) * 40.0f));
        }
    }
    return Still(400, parts);
}

std::vector<stAnimation> Animations()
{
    std::vector<stAnimation> files = ChoiceScreen();
    files.push_back({clMenuBattleBikeInfo::ANIME, PanelFrames(nsMenuBattleBikeInfo::BaseReplaceID)});
    files.push_back({clMenuAllBattleInfo::ANIME, PanelFrames(nsMenuBattleAllInfo::BaseReplaceID)});
    files.push_back({clSeqGameOverThread::BACKGROUND_ANIME, Still(60, {Part(593, 616.0f, 320.0f)})});
    files.push_back({clSeqGameOverThread::TITLE_ANIME, Still(380, {Part(766, 616.0f, 200.0f)})});
    for (auto* screen : {&NameEntryAnimations, &RankingAnimations, &SelectScreenAnimations, &LinkScreenAnimations}) {
        for (stMenuAnimationFixture& file : screen()) {
            files.push_back({file.id, std::move(file.frames)});
        }
    }
    return files;
}

// What the screens put into the parts besides the files' own pictures: plates and
// prompts, labels, the cursor's names, titles and bike frames, digits, the linked
// cabinets' bikes and courses, and the game-over cover.
const std::vector<int> ReplacementImages = {
    655,  1009, 1010, 1095, 1580, 1618, 1092, 1093, 852,  1550, 1551, 1552, 1553, 1554, 1555, 1556,
    1557, 1617, 1481, 1478, 1479, 1065, 1066, 1418, 1124, 1125, 1135, 1137, 1131, 1127, 1136, 284,
    285,  286,  287,  288,  289,  290,  291,  292,  293,  666,  667,  668,  669,  670,  671,  672,
    673,  674,  675,  676,  677,  678,  679,  680,  884,  1365, 790,  1122, 1123, 868,
};

// The animation files' bytes, built once a process: every screen test's folder gets them,
// and building them is most of what writing them costs (several times over under the
// sanitizers).
const std::vector<std::pair<int, std::string>>& AnimationFiles()
{
    static const std::vector<std::pair<int, std::string>> files = [] {
        std::vector<std::pair<int, std::string>> built;
        for (const stAnimation& file : Animations()) {
            built.emplace_back(file.id, BuildAnm(file.frames));
        }
        return built;
    }();
    return files;
}

}  // namespace

void WriteMenuScreenAnimations(const std::filesystem::path& root)
{
    for (const auto& [id, bytes] : AnimationFiles()) {
        WriteAnmFile(root.string(), id, bytes);
    }
}

void WriteMenuScreenImages(const std::filesystem::path& root)
{
    std::set<int> images(ReplacementImages.begin(), ReplacementImages.end());
    for (auto* screen :
         {&NameEntryReplacementImages, &RankingReplacementImages, &SelectScreenImages, &LinkScreenImages}) {
        for (int id : screen()) {
            images.insert(id);
        }
    }
    for (const stAnimation& file : Animations()) {
        for (const tAnmFixtureFrame& frame : file.frames) {
            for (const stAnmFixturePart& part : frame) {
                images.insert(part.image);
            }
        }
    }
    images.erase(clChoiceScreenThread::TIMER_ANCHOR_PART);  // stands in for a box, never drawn
    images.erase(MENU_EMPTY_IMAGE);                         // the blank, a picture of the program's own
    for (int anchor : LinkScreenAnchorParts()) {
        images.erase(anchor);
    }
    for (int id : images) {
        WriteImagePicture(root.string(), id, SpritePicture(id, ScreenSpriteTexts(), LABEL_FIELD));
    }
}

void WriteFrontOverlayAnimations(const std::filesystem::path& root)
{
    // Every frame shows the digit places and the pictures the overlays replace, so that
    // each element draws in any of its rows.
    const std::vector<int> replaced = {58, 59, 399, 462, 463, 557, 558, 615, 748};
    const std::string bytes = BuildAnm(NumberedFrames(FRONT_OVERLAY_FRAMES, 2, replaced));
    for (int id : {2, 4, 5, 63, 64, 77}) {
        WriteAnmFile(root.string(), id, bytes);
    }
}

namespace {

void WriteSeqTreeFiles(const std::filesystem::path& root, stPicture::tRGBA hudField)
{
    WriteRaceConsoleDataTree(root, hudField);
    WriteSmokeModels(root);
    WriteMenuScreenAnimations(root);
    WriteMenuScreenImages(root);
    WriteRankingScript(root);
    WriteMenuScripts(root);
    WriteCoursePreviewModels(root);
    WriteFrontOverlayAnimations(root);
    WriteTreeTitleTracks(root);
    WriteTitleAnimations(root);
    WriteAttractScreenAnimations(root);
    WriteContinueScene(root);
    WriteContinueConsole(root);
    // The attract script is written again, with the ending's scenes beside the attract
    // scene the race layer's tree wrote it with.
    WriteTreeAttractAndEndingScenes(root);
    WriteAttractFilmFiles(root);
    WriteStaffRoll(root, 1800, 120);
    // The sparks of every race's bikes.
    WriteSparkModel(root);
    // The road sectors, light points and fog of every race's effect manager.
    WriteEffectTree(root);
    // The course lamps of every race and of the title and continue scenes, and the
    // lamps of the bikes and traffic cars.
    WriteCourseLightTree(root);
    WriteVehicleLampTree(root);
    // The head lights' projector and their strength over the picture.
    WriteHeadLightTree(root);
    // The bikes' shadow models, the blobs' textures and the neon models and projectors.
    WriteShadowTree(root);
    // The speed lines' and the burning-turn burst's textures of the screen effect.
    WriteScreenEffectTextures(root);
    // The tyre marks' texture, the drift's fires and the slipstream's model.
    WriteTireLineTexture(root);
    WriteDriftModels(root);
}

}  // namespace

void WriteSeqDataTree(const std::filesystem::path& root, stPicture::tRGBA hudField)
{
    WriteTreeFromTemplate(TreeNameOnField("seq", hudField), root,
                          [&](const std::filesystem::path& tree) { WriteSeqTreeFiles(tree, hudField); });
}
