/*
 * Builds animations whose frames are all alike and stores them under the ids the screens' threads
 * declare. Still repeats one part list, so that a test sees the same layout whichever frame a
 * screen has reached.
 */
#include "tests/support/seq/AttractScreenFiles.h"

#include <vector>

#include "seq/attract/TutorialPages.h"
#include "seq/attract/seqLogo.h"
#include "seq/attract/seqTips.h"
#include "seq/attract/seqTutorial.h"
#include "tests/support/common/AnmWriter.h"

namespace {

// Every stand-in picture is a 256-pixel square.
constexpr float PICTURE = 256.0f;

stAnmFixturePart Part(int image, float x, float y, float scale = 1.0f) { return ScaledPart(image, x, y, scale); }

// `count` frames that all show `parts`: long enough for every segment a screen plays.
std::string Still(int count, const tAnmFixtureFrame& parts)
{
    return BuildAnm(std::vector<tAnmFixtureFrame>(static_cast<std::size_t>(count), parts));
}

}  // namespace

void WriteAttractScreenAnimations(const std::filesystem::path& root)
{
    const std::string folder = root.string();
    // On a 1360 by 768 screen the 256-pixel picture starts at (552, 256), which leaves equal
    // margins on opposite sides.
    WriteAnmFile(folder, clSeqLogoThread::LOGO_ANIME,
                 Still(60, {Part(clSeqLogoThread::LOGO_PART, (1360.0f - PICTURE) / 2.0f, (768.0f - PICTURE) / 2.0f)}));
    WriteAnmFile(folder, clSeqTutorialThread::TITLE_ANIME, Still(100, {Part(nsTutorial::TITLE_PART, 40.0f, 40.0f)}));
    WriteAnmFile(folder, clSeqTutorialThread::TEXT_ANIME, Still(100, {Part(nsTutorial::TEXT_PART, 40.0f, 420.0f)}));
    WriteAnmFile(folder, clSeqTipsThread::TITLE_FRAME_ANIME,
                 Still(60, {Part(clSeqTipsThread::TITLE_BOX_PART, 40.0f, 30.0f)}));
    // At half scale the bike picture is 128 wide, so the title at x 140 clears it by 12 pixels.
    WriteAnmFile(folder, clSeqTipsThread::TITLE_PART_ANIME,
                 Still(200, {Part(clSeqTipsThread::BIKE_PART, 0.0f, 0.0f, 0.5f),
                             Part(clSeqTipsThread::TITLE_TEXT_PART, 140.0f, 0.0f, 0.5f)}));
    constexpr int LOADING_PICTURE = 515;
    WriteAnmFile(folder, clSeqTipsThread::LOADING_ANIME, Still(60, {Part(LOADING_PICTURE, 1060.0f, 620.0f, 0.5f)}));
}
