#include "tests/support/seq/LinkScreenFiles.h"

#include "seq/bonus/seqDispStory.h"
#include "seq/link/clLinkSeatPanel.h"
#include "seq/link/clLinkStage.h"
#include "seq/link/seqBattleInformation.h"
#include "seq/link/seqDispBattlePlayer.h"
#include "seq/link/seqIncursion.h"
#include "seq/seqEntry.h"

namespace {

constexpr float SMALL = 0.25f;
using tInfo = clSeqBattleInformationThread;

// `count` frames, each with `parts` (image ids) in a row from (x, y), 40 pixels apart.
std::vector<tAnmFixtureFrame> Row(int count, std::initializer_list<int> parts, float x, float y)
{
    // One frame is built and then copied `count` times, so the parts stand still for the whole
    // animation. The nine of PanelParts, starting at x 0, end at x 320.
    tAnmFixtureFrame row;
    for (int part : parts) {
        row.push_back(ScaledPart(part, x, y, SMALL));
        x += 40.0f;
    }
    return std::vector<tAnmFixtureFrame>(static_cast<std::size_t>(count), row);
}

// The marker's anchor: frame group g (frames 100 g .. 100 g + 99) at column g.
std::vector<tAnmFixtureFrame> Markers()
{
    std::vector<tAnmFixtureFrame> frames(600);
    for (int frame = 0; frame < 600; ++frame) {
        // The integer division holds x steady for a whole group: frame 250 falls in group 2, at 40
        // + 440 = 480, and the last group, 5, stands at 1140.
        const float x = 40.0f + 220.0f * static_cast<float>(frame / 100);
        frames[static_cast<std::size_t>(frame)] = {ScaledPart(clLinkSeatPanel::ANCHOR_PART, x, 300.0f, SMALL)};
    }
    return frames;
}

// Initialised straight from braces, these lists keep their arrays for the whole run, so Row can
// read them at any call.
const std::initializer_list<int> PanelParts = {1429, 1425, 1641, 1610, 1420, 1139, 1140, 887, 1629};
const std::initializer_list<int> LineUpParts = {1433, 691, 1425, 1420, 1139, 1140, 887};
using tLineUp = clSeqDispBattlePlayerThread;
// A stand-in for the join-in's caption.
constexpr int JOIN_IN_CAPTION = 1090;

}  // namespace

std::vector<stMenuAnimationFixture> LinkScreenAnimations()
{
    // The one-win files share their part lists with the plain ones, so a change to PanelParts or
    // LineUpParts reaches both.
    return {
        {clLinkStage::ANIME, Row(220, {1068, 1073, 1519, 1419, 1573}, 440.0f, 40.0f)},
        {tInfo::PANEL_ANIME, Row(260, PanelParts, 0.0f, 40.0f)},
        {tInfo::ONE_WIN_PANEL_ANIME, Row(260, PanelParts, 0.0f, 40.0f)},
        {clLinkSeatPanel::MARKER_ANIME, Markers()},
        {tLineUp::PANEL_ANIME, Row(160, LineUpParts, 0.0f, 40.0f)},
        {tLineUp::ONE_WIN_PANEL_ANIME, Row(160, LineUpParts, 0.0f, 40.0f)},
        {clSeqIncursionThread::ANIME, Row(160, {JOIN_IN_CAPTION}, 560.0f, 300.0f)},
        {clSeqIncursionThread::ENTRY_ANIME, Row(160, {JOIN_IN_CAPTION}, 560.0f, 300.0f)},
        {clSeqEntryThread::WaitingAnime[0], Row(60, {1088}, 200.0f, 200.0f)},
        {clSeqEntryThread::WaitingAnime[1], Row(60, {1089}, 700.0f, 200.0f)},
        {clSeqEntryThread::MESSAGE_ANIME, Row(530, {clSeqEntryThread::PLAYERS_PART, 1094, 1092, 1093}, 480.0f, 520.0f)},
        {clSeqDispStoryThread::ANIME,
         Row(230, {clSeqDispStoryThread::BG_PART, clSeqDispStoryThread::TEXT_PART}, 400.0f, 200.0f)},
    };
}

std::vector<int> LinkScreenImages()
{
    return {1430, 1431, 1432, 1426, 1427, 1428, 1642, 1643, 1644, 1422, 1424, 1421, 1423, 1141, 1142, 1143,
            1144, 1145, 1146, 1147, 1148, 1630, 1631, 1632, 1516, 1596, 1608, 1645, 1593, 1633, 1594, 1634,
            1074, 1075, 1076, 1077, 1434, 1435, 1436, 1069, 1070, 1071, 1072, 1369, 1371, 1368, 1367, 1370};
}

std::vector<int> LinkScreenAnchorParts() { return {clLinkSeatPanel::ANCHOR_PART}; }
