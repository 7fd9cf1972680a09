/*
 * Supplies what a ranking screen reads: bar and title animations built in memory, the picture
 * numbers for their replaceable parts, a Lua camera script, and a stretch of road with a light for
 * one course. The bars are laid out from the nsRankBar tables, and one bar frame is repeated
 * through the whole length of a file. The script and the course data are written below the root
 * folder passed in, while the animations and picture numbers are returned for the caller to use.
 */
#include "tests/support/seq/RankingDataTree.h"

#include <fstream>
#include <span>

#include "race/camera/clLineCamera.h"
#include "seq/util/RankingTables.h"
#include "seq/util/clMenu3DModel.h"
#include "tests/support/race/CourseModelWriter.h"
#include "tests/support/race/MapScriptWriter.h"

namespace {

stAnmFixturePart Part(int image, float x, float y)
{
    stAnmFixturePart part;
    part.image = image;
    // Sets equal scales on the two diagonal terms of the transform, a quarter of the picture's
    // size, and leaves its other terms at their defaults.
    part.a = part.d = 0.25f;
    part.tx = x;
    part.ty = y;
    return part;
}

// A bar: its plate, the icons, then its glyph parts left to right: the place's glyphs,
// the name's characters (each its two fonts' parts at one place), the time's or the wins'.
tAnmFixtureFrame Bar(int plate, std::span<const int> placeParts, std::span<const int> nameParts,
                     const std::vector<int>& otherParts)
{
    tAnmFixtureFrame parts{Part(plate, 200.0f, -20.0f), Part(nsRankBar::BIKE_PART, 260.0f, 0.0f),
                           Part(nsRankBar::MISSION_PART, 300.0f, 0.0f)};
    float x = 340.0f;
    // Puts a part at the running x, then moves x on by the advance. The three groups share this x,
    // so three place glyphs at 340, 372 and 404 push the name's start to 436.
    const auto place = [&](int part, float advance) {
        parts.push_back(Part(part, x, 0.0f));
        x += advance;
    };
    for (int part : placeParts) {
        place(part, 32.0f);
    }
    for (std::size_t k = 0; k < nameParts.size(); ++k) {
        // The name's parts come in pairs, one per font. The first of a pair does not advance, so
        // parts 0 and 1 both lie at 340 and parts 2 and 3 at 372; the list must therefore hold an
        // even number of parts.
        place(nameParts[k], k % 2 == 0 ? 0.0f : 32.0f);
    }
    for (int part : otherParts) {
        place(part, 32.0f);
    }
    return parts;
}

std::vector<int> Join(std::initializer_list<std::span<const int>> groups)
{
    std::vector<int> parts;
    for (std::span<const int> group : groups) {
        parts.insert(parts.end(), group.begin(), group.end());
    }
    return parts;
}

constexpr int BAR_FRAMES = 331;
constexpr int BAR_PLATE_IMAGE = 1481;

}  // namespace

std::vector<stMenuAnimationFixture> RankingAnimations()
{
    using namespace nsRankBar;
    const std::vector<int> top = Join({Rank1TimeBaseReplaceID, Rank1CountReplaceID});
    const std::vector<int> other = Join({Rank4TimeBaseReplaceID, Rank4CountReplaceID});
    std::vector<stMenuAnimationFixture> files;
    // Kinds 0 to 2 are the bars of places 1 to 3, which have no place glyphs; kind 3 serves the
    // places after them. The time attack and battle files of a kind get the same bar.
    for (int kind = 0; kind < 4; ++kind) {
        // Places 4-20 show their place's three glyphs before the name.
        const tAnmFixtureFrame bar =
            kind < 3 ? Bar(BAR_PLATE_IMAGE, {}, *NameBaseReplaceID[kind], top)
                     : Bar(BAR_PLATE_IMAGE, Rank4RankBaseReplaceID, *NameBaseReplaceID[kind], other);
        files.push_back({TimeAttackAnime[kind], std::vector<tAnmFixtureFrame>(BAR_FRAMES, bar)});
        files.push_back({BattleAnime[kind], std::vector<tAnmFixtureFrame>(BAR_FRAMES, bar)});
    }
    const tAnmFixtureFrame title = {Part(nsTitle::BIKE_PART, 40.0f, 20.0f), Part(nsTitle::COURSE_PART, 120.0f, 20.0f),
                                    Part(nsTitle::TYPE_PART, 200.0f, 20.0f), Part(nsTitle::NAME_PART, 280.0f, 20.0f)};
    files.push_back({nsTitle::TimeAttackAnime, std::vector<tAnmFixtureFrame>(200, title)});
    files.push_back({nsTitle::BattleAnime, std::vector<tAnmFixtureFrame>(200, title)});
    return files;
}

std::vector<int> RankingReplacementImages()
{
    std::vector<int> images = {nsTitle::NAME_IMAGE};
    // The braced list compiles only if the three tables have one array type, length included, so a
    // table of another length has to be appended by itself, as below.
    for (const auto* table : {&nsRankBar::BikeReplaceID, &nsTitle::BikeReplaceID, &nsTitle::CourseReplaceID}) {
        images.insert(images.end(), std::begin(*table), std::end(*table));
    }
    images.insert(images.end(), std::begin(nsRankBar::MissionReplaceID), std::end(nsRankBar::MissionReplaceID));
    images.insert(images.end(), std::begin(nsTitle::TypeReplaceID), std::end(nsTitle::TypeReplaceID));
    return images;
}

void WriteRankingScript(const std::filesystem::path& root)
{
    const std::filesystem::path path = root / clMenu3DModel::SCRIPT;
    std::filesystem::create_directories(path.parent_path());
    // Both lookups add 1 because i counts from 0 and Lua tables from 1. The course argument is
    // ignored, so every course gets the same camera, 120 up and 400 back, looking at the origin.
    std::ofstream(path) << "-- The ranking screen's 3D view of each course.\n"
                           "local position = {0.0, 120.0, 400.0}\n"
                           "local view = {0.0, 0.0, 0.0}\n"
                           "function GetCameraProjection(course, i) return 45.0 end\n"
                           "function GetCameraPosition(course, i) return position[i + 1] end\n"
                           "function GetCameraView(course, i) return view[i + 1] end\n";
}

void WriteRankingCourseView(const std::filesystem::path& root, int course, const std::vector<stVector3>& centreLine)
{
    constexpr float TILE = 60.0f;
    constexpr std::size_t TILES = 40;
    const std::size_t first = static_cast<std::size_t>(clLineCamera::StartPoint[course]);
    std::vector<stRoadTile> road;
    // The emptiness test comes before the body because the remainder by a size of 0 is undefined.
    // An empty line thus gives no tiles and no light, yet both writers are still called.
    for (std::size_t k = 0; k < TILES && !centreLine.empty(); ++k) {
        // Wraps past the end of the line: with 100 points and a start at 90, tile 10 takes point
        // 0. A line of fewer than 40 points repeats its points.
        const stVector3& p = centreLine[(first + k) % centreLine.size()];
        road.push_back({p.x, p.y, p.z});
    }
    WriteCourseModels(root, course, road, TILE);
    stMapLightFixture set;
    if (!road.empty()) {
        // The light takes x and z from the first tile, but its height is 60 itself, not 60 added
        // to the tile's own height.
        set.lights.push_back({{road[0].x, 60.0f, road[0].z}, {1.0f, 1.0f, 1.0f}, 1.0f});
    }
    WriteMapLightSet(root, course, set);
}
