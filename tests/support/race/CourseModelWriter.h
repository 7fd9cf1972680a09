#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/Picture.h"

// The course models and course-object models the course map loads, written through the
// model writer at "data/model/<name>" (and their motions at "data/motion/<name>") under a
// root folder.

// A flat square of road facing up, `size` a side, its centre at (x, y, z): one node each.
struct stRoadTile {
    float x, y, z;
};
// Lit material, white diffuse, black ambient, so that only the course's lights show it.
inline constexpr std::array<float, 4> ROAD_COLOR{1.0f, 1.0f, 1.0f, 1.0f};
ModelDesc RoadModel(const std::vector<stRoadTile>& tiles, float size);

// An upright quad (facing +z) of side `size` around the origin in one node "marker",
// unlit, of colour `colour`: the stand-in for glows, trails, lamps, lettering and moons.
ModelDesc MarkerModel(const std::array<float, 4>& colour, float size);

// Place-holder nodes: a top node "root" holding one child per name at its place, each
// named "<prefix>.<name>" in the named-node table and <name> in the motion-node table.
ModelDesc NullModel(const std::string& prefix, const std::vector<std::string>& names,
                    const std::vector<std::array<float, 3>>& places);
// Frames 0 to `frames` at 60 per second: every node at its place, the first one rising
// by 1 over the motion.
MotionDesc NullMotion(const std::vector<std::string>& names, const std::vector<std::array<float, 3>>& places,
                      float frames);

// The wheel: a small hub quad and its two lamp places "ferris_wheel.null118" (at
// FERRIS_LAMP_PLACE) and "ferris_wheel.null119" (10 behind it along z), each turned so
// that the lamp mesh, which the wheel turns by -114 degrees about y, lies in the x-y plane.
inline constexpr std::array<float, 3> FERRIS_LAMP_PLACE{0.0f, 0.0f, 0.0f};
ModelDesc FerrisWheelModel(const std::array<float, 3>& place = FERRIS_LAMP_PLACE);

// The road, object and light-wall models of a course (0..4); the object and light-wall
// models are one small marker each beside the first tile.
void WriteCourseModels(const std::filesystem::path& root, int course, const std::vector<stRoadTile>& road,
                       float tileSize);

// Every course-object model of a course (0..4) around (x, z): the start banner (its lamp
// places 20 units up and 10 apart along x, with their motion, the lamp and the three
// letterings), the glows and trails, the animated models with their motions, the moon
// and its places, the ferris wheel.
void WriteCourseObjectModels(const std::filesystem::path& root, int course, float x, float z);

// For every course: its road, ground, walls and sky (TreeRoadModel) and its course
// objects at its race start.
void WriteTreeCourseModels(const std::filesystem::path& root);

// The tree's paint, given to every vertex: the race draws with the current colour as the
// material's, so that only the vertices' colours tell surfaces apart. All are lit by the
// course's lamps.
inline constexpr std::array<float, 4> TREE_ROAD_PAINT{0.85f, 0.85f, 0.88f, 1.0f};
inline constexpr std::array<float, 4> TREE_GROUND_PAINT{0.25f, 0.45f, 0.2f, 1.0f};
inline constexpr std::array<float, 4> TREE_WALL_PAINT{0.9f, 0.45f, 0.3f, 1.0f};
// A night sky, dark enough that the course's lamps and glows, added over it, keep their
// colours.
inline constexpr std::array<float, 4> TREE_SKY_PAINT{0.12f, 0.2f, 0.4f, 1.0f};
// The ground lies this far below the road (height 0).
inline constexpr float TREE_GROUND_DROP = -1.0f;
// The ground and the sky reach this far each way from the racing loop's centre, well
// inside the race camera's far clip; the sky's top lies this high.
inline constexpr float TREE_HORIZON = 40000.0f;
inline constexpr float TREE_SKY_HEIGHT = 15000.0f;
// The walls stand this high along the road's edges.
inline constexpr float TREE_WALL_HEIGHT = 20.0f;
// A course's road model in the tree, one node per material: the road's pieces
// (TreeTrack) painted TREE_ROAD_PAINT in material 0; a square of ground reaching
// TREE_HORIZON painted TREE_GROUND_PAINT in material 1; the walls along the road's edges,
// facing it, painted TREE_WALL_PAINT in material 2; and a box of sky over it all, facing
// in, painted TREE_SKY_PAINT in material 3.
ModelDesc TreeRoadModel(int course);
// Whether a drawn pixel is lit from the road's paint, and not the pure white of the HUD's
// stand-in labels, whose hue is near the road's.
bool IsTreeRoadPixel(const stPicture::tRGBA& pixel);
// Replaces the road of a course with its pieces alone painted in `rgb` (PaintModel).
void WritePaintedTreeRoad(const std::filesystem::path& root, int course, const std::array<std::uint8_t, 3>& rgb);

// An upright block of scenery standing on the ground (height 0): its middle at (x, z) in
// plan view, `width` across and `depth` along its heading, `height` high. The heading is
// in radians about y as the courses' starts turn (0 faces +z).
struct stSceneryBlock {
    float x, z, heading;
    float width, height, depth;
};
// Replaces a course's object model, the scenery drawn before the bikes, with that block
// painted in `rgb` (PaintModel).
void WritePaintedCourseBlock(const std::filesystem::path& root, int course, const stSceneryBlock& block,
                             const std::array<std::uint8_t, 3>& rgb);
