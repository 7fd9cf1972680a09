/*
 * Shows the runners close behind the player as sprites along the bottom of the screen. Update
 * measures how many points each is behind and derives size and place; draw then shows the records
 * from the nearest on and runs their linger counters. Those counters tie the two together: draw
 * sets them, and the next update reads them to choose between jumping to a place and gliding
 * there.
 */
#include "race_console/clConsoleBackRivalMaker.h"

#include <algorithm>

#include "common/gl/ScreenSize.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"

namespace {

using namespace nsRivalMaker;
using stData = clConsoleBackRivalMaker::stBackRivalMakerData;

constexpr int IMAGE_NONE = 1;
constexpr float HALF_SCREEN_W = SCREEN_W / 2.0f;
constexpr auto SCREEN_HF = static_cast<float>(SCREEN_H);

void SetUpNameMarker(stData& data)
{
    const clEntryName name = GhostName();
    const int length = NameLength(name);
    data.nameMarker = true;
    data.animeId = NameAnime(length);
    data.anime.setAnime(data.animeId, ANM_HOLD, 0, 0, 1);
    for (int part : NameBaseRaplaceList) {
        data.anime.setImageReplace(part, IMAGE_NONE);
    }
    // Three characters fill parts 324, 325 and 326; the parts left over keep the empty picture.
    for (int k = 0; k < length; ++k) {
        data.anime.setImageReplace(NameBaseReplaceID[length][k], &data.nameBoxes[k]);
        data.nameFonts[k].setFontType(NAME_FONT);
        data.nameFonts[k].setString(std::wstring(1, static_cast<wchar_t>(name.getChar(k))));
    }
}

// The next record to draw: the nearest of those not drawn yet that show, the later
// runner on a tie; -1 when none is left.
int NextToDraw(const std::unique_ptr<stData> (&data)[RUNNERS], const bool* drawn)
{
    int next = -1;
    for (int runner = 0; runner < RUNNERS; ++runner) {
        const stData& d = *data[runner];
        // Lingering records count with a distance of 0 or -1, so they come before those with a
        // positive one.
        if (drawn[runner] || (d.linger == 0 && d.distance <= 0.0f)) {
            continue;
        }
        if (next < 0 || d.distance <= data[next]->distance) {
            next = runner;
        }
    }
    return next;
}

}  // namespace

clConsoleBackRivalMaker::clConsoleBackRivalMaker(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager)
{
    for (int runner = 0; runner < RUNNERS; ++runner) {
        m_data[runner] = std::make_unique<stData>(spriteManager);
        stData& data = *m_data[runner];
        // Chosen once here, so the work space must know its mode before the console is made.
        data.uv = MarkerUV(runner);
        if (data.uv == GHOST_UV) {
            SetUpNameMarker(data);
        } else {
            data.anime.setAnime(MARKER_ANIME, ANM_HOLD, 0, 0, 1);
            data.anime.setImageReplaceUV(MARKER_PART, data.uv);
        }
        data.anime.loadSprite();
    }
}

clConsoleBackRivalMaker::~clConsoleBackRivalMaker() = default;

void clConsoleBackRivalMaker::update()
{
    const clCPUSetUp* setUp = clCPUSetUp::getInstance();
    const clWorkSpace* work = clWorkSpace::getInstance();
    const clLap::_stlap* player = work != nullptr ? clLap::searchStLap(work->getActivePlayer()) : nullptr;
    if (player == nullptr || setUp == nullptr || setUp->getLineData(false).point.empty()) {
        return;
    }
    const float playerOffset = getCenterLength(player->point, player->pos);
    for (int runner = 0; runner < RUNNERS; ++runner) {
        stData& data = *m_data[runner];
        data.distance = 0.0f;
        const clLap::_stlap* lap = clLap::searchStLap(runner);
        // IsEligible comes first: it is false without a lap record, so a null pointer is not read.
        if (!IsEligible(runner) || lap->point >= player->point) {
            continue;
        }
        const int behind = std::max(player->point - lap->point, 1);
        data.distance = static_cast<float>(behind);
        // 10 points behind give 0.8; 16 give 0.56, which falls under the limit below.
        const float s = 1.2f * static_cast<float>(30 - behind) / 30.0f;
        data.scale[0] = data.scale[1] = s;
        if (s < 0.6f) {
            data.distance = -1.0f;
        }
        // An offset difference of 50 gives 0.5, three quarters across the screen; beyond 100 the
        // marker goes no further.
        const float g = std::clamp((getCenterLength(lap->point, lap->pos) - playerOffset) / 100.0f, -1.0f, 1.0f);
        const float x = std::clamp(HALF_SCREEN_W + HALF_SCREEN_W * g, 20.0f, 1340.0f);
        // A marker that was not showing jumps to its place; otherwise it covers 30 percent of the
        // way, so 400 towards 500 gives 430.
        data.screenX = data.linger == 0 ? x : data.screenX + (x - data.screenX) * 0.3f;
        data.position[0] = data.screenX;
        // The height above the edge shrinks with the scale, so smaller markers sit lower.
        data.position[1] = SCREEN_HF - 55.0f * s;
        data.position[2] = 0.0f;
        data.pulse.update(data.anime, m_param.otherPlayer[runner]);
    }
}

void clConsoleBackRivalMaker::draw()
{
    if (!m_visible) {
        return;
    }
    // Drawing leaves the distance as it is, so these flags stop a record from being picked twice.
    bool drawn[RUNNERS] = {};
    for (int n = 0; n < RUNNERS; ++n) {
        const int runner = NextToDraw(m_data, drawn);
        if (runner < 0) {
            return;
        }
        drawn[runner] = true;
        stData& data = *m_data[runner];
        // Counts 5 down to 0 once the distance is no longer positive, which gives five more draws.
        data.linger = data.distance <= 0.0f ? std::max(data.linger - 1, 0) : LINGER_FRAMES;
        data.anime.setPosition(data.position[0], data.position[1], data.position[2]);
        data.anime.setScale(data.scale[0], data.scale[1]);
        data.anime.draw();
        if (!data.nameMarker) {
            continue;
        }
        // Each character takes its place, size and colour from the box set on its animation part,
        // read after the animation has drawn.
        for (int k = 0; k < NAME_CHARS; ++k) {
            const clSpriteAnimeDummyBox& box = data.nameBoxes[k];
            clSpriteFont& font = data.nameFonts[k];
            font.setPosition(box.m_position[0], box.m_position[1]);
            font.setScale(box.m_scale[0], box.m_scale[1]);
            font.setColorTransform(box.m_multiply[0], box.m_multiply[1], box.m_multiply[2], box.m_multiply[3],
                                   box.m_add[0], box.m_add[1], box.m_add[2], box.m_add[3]);
            font.draw();
        }
    }
}

const clConsoleBackRivalMaker::stBackRivalMakerData& clConsoleBackRivalMaker::getData(int runner) const
{
    return *m_data[runner];
}
