/*
 * Builds model descriptions in memory and writes them, with motions where the scene needs them,
 * under the file names the course classes and tables give, so that the course map finds a simple
 * shape behind each name. Small helpers make quads, materials and placed nodes; the model
 * functions join these into whole descriptions, and the Write functions choose the names and
 * positions. A course gets either flat road tiles with two markers, or the tree's full
 * surroundings of road, ground, walls and sky. Nothing is kept between calls but the files
 * themselves, so a painted road or block must be written after the tree's models, whose files it
 * replaces.
 */
#include "tests/support/race/CourseModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <utility>

#include "race/clEffCourseType.h"
#include "race/map/MapObjectTables.h"
#include "tests/support/common/PixelProbe.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/TreeTrack.h"

namespace {

// Also the base for the letterings, which hang 10 above it at 30.
constexpr float START_LINE_HEIGHT = 20.0f;
constexpr float START_LINE_STEP = 10.0f;
constexpr float MARKER_SIZE = 4.0f;
constexpr std::array<float, 4> LAMP_COLOR{1.0f, 1.0f, 0.0f, 1.0f};
constexpr std::array<float, 4> WORD_COLOR{0.0f, 1.0f, 1.0f, 1.0f};
// Shared by the glows, the trails and the object and light-wall markers, so colour alone does not
// tell these apart in a picture.
constexpr std::array<float, 4> GLOW_COLOR{1.0f, 0.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> HUB_COLOR{0.1f, 0.1f, 0.1f, 1.0f};

// With lighting off and ambient black, the diffuse colour alone decides what is drawn, whatever
// lamps the course has.
ModelMaterialDesc UnlitMaterial(const std::array<float, 4>& colour)
{
    ModelMaterialDesc material;
    material.lighting = 0;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = colour;
    return material;
}

// The corners run anticlockwise as seen from the side the normal points to, in both cases, so the
// quad survives back-face culling. `half` is half a side.
ModelMeshDesc Quad(float half, bool up)
{
    ModelMeshDesc mesh;
    if (up) {
        mesh.positions = {{-half, 0.0f, half}, {half, 0.0f, half}, {half, 0.0f, -half}, {-half, 0.0f, -half}};
        mesh.normals.assign(4, {0.0f, 1.0f, 0.0f});
    } else {
        mesh.positions = {{-half, -half, 0.0f}, {half, -half, 0.0f}, {half, half, 0.0f}, {-half, half, 0.0f}};
        mesh.normals.assign(4, {0.0f, 0.0f, 1.0f});
    }
    mesh.texCoords = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    // The corners lie about 1.414 * half from the middle, so 1.5 * half encloses them with a
    // little to spare.
    mesh.sphereRadius = half * 1.5f;
    return mesh;
}

// Sets the translation only; turn and scale keep the defaults of MDLTransform.
MDLTransform Place(const std::array<float, 3>& at)
{
    MDLTransform transform;
    transform.translate = at;
    return transform;
}

// Copies a table of C strings. Each entry must be non-null, since a std::string is built from it.
std::vector<std::string> Names(std::span<const char* const> names) { return {names.begin(), names.end()}; }

// Places in a line along x, START_LINE_STEP apart: 3 from x = 100 gives 100, 110 and 120, with y
// and z the same for each. A count of 0 gives an empty list.
std::vector<std::array<float, 3>> Row(std::size_t count, float x, float y, float z)
{
    std::vector<std::array<float, 3>> places;
    for (std::size_t i = 0; i < count; ++i) {
        places.push_back({x + START_LINE_STEP * static_cast<float>(i), y, z});
    }
    return places;
}

// The course's object and light-wall models: one small marker each, 5 above `at`.
void WriteCourseMarkers(const std::filesystem::path& root, int course, const stRoadTile& at)
{
    const clEffCourseType c(course);
    ModelDesc marker = MarkerModel(GLOW_COLOR, MARKER_SIZE);
    marker.topNodes[0].transform = Place({at.x, at.y + 5.0f, at.z});
    WriteModelFile(root, c.getObjectModel(), marker);
    // A light-wall name of "0" marks a course without such a model, so there is no file to write.
    if (std::string(c.getLightWallModel()) != "0") {
        WriteModelFile(root, c.getLightWallModel(), marker);
    }
}

void WriteMarkers(const std::filesystem::path& root, std::span<const stObjectData> list)
{
    for (const stObjectData& entry : list) {
        WriteModelFile(root, entry.file, MarkerModel(GLOW_COLOR, MARKER_SIZE));
    }
}

// The null file gets a model and a motion built from the same names and places, since the motion
// finds its nodes by name. The motion lasts 30 frames, half a second at 60 per second.
void WriteStartLine(const std::filesystem::path& root, const stStartLineParam& param, float x, float z)
{
    const std::vector<std::string> names = Names({param.null_name, static_cast<std::size_t>(param.null_num)});
    // Sized from the names because NullModel and NullMotion read one place for each name without
    // checking the length.
    const std::vector<std::array<float, 3>> places = Row(names.size(), x, START_LINE_HEIGHT, z);
    WriteModelFile(root, param.null_file, NullModel("startline", names, places));
    WriteMotionFile(root, param.null_file, NullMotion(names, places, 30.0f));
    WriteModelFile(root, param.lamp_file, MarkerModel(LAMP_COLOR, MARKER_SIZE));
    for (const char* word : {param.word_start, param.word_noword, param.word_goal}) {
        ModelDesc model = MarkerModel(WORD_COLOR, MARKER_SIZE);
        // Moves the model's only top node, so the lettering stands at its final place in course
        // coordinates, 10 above the lamps.
        model.topNodes[0].transform = Place({x, START_LINE_HEIGHT + 10.0f, z});
        WriteModelFile(root, word, model);
    }
}

// Model and motion go out under one name, both from the two-node pair, so that the motion's nodes
// are found in the model. The array's length is a template parameter because the courses' lists
// may differ in size.
template <std::size_t N>
void WriteAnims(const std::filesystem::path& root, const std::array<const char*, N>& files)
{
    for (const char* file : files) {
        WriteModelFile(root, file, TwoNodeModel());
        WriteMotionFile(root, file, TwoNodeMotion());
    }
}

// The parts common to the five courses; what only some have, such as animations or a moon, is
// added by WriteCourseObjectModels.
template <std::size_t G, std::size_t T>
void WriteParts(const std::filesystem::path& root, const std::array<stObjectData, G>& glows,
                const std::array<stObjectData, T>& tails, const stStartLineParam& startLine, float x, float z)
{
    WriteMarkers(root, glows);
    WriteMarkers(root, tails);
    WriteStartLine(root, startLine, x, z);
}

// In material order: entry i paints material i of TreeRoadModel, so this order and the material
// numbers given to its nodes must change together.
constexpr std::array<std::array<float, 4>, 4> TREE_PAINTS{TREE_ROAD_PAINT, TREE_GROUND_PAINT, TREE_WALL_PAINT,
                                                          TREE_SKY_PAINT};

// Lit as the course is, both faces drawn: the tree's surfaces are seen from either side.
ModelMaterialDesc TreeMaterial()
{
    ModelMaterialDesc material;
    material.cullEnable = 0;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = ROAD_COLOR;
    return material;
}

using tPoint = std::array<float, 3>;

// Adds the quad of corners a, b, c, d (in order round it) facing `normal` to the mesh.
void AddQuad(ModelMeshDesc& mesh, const tPoint& a, const tPoint& b, const tPoint& c, const tPoint& d,
             const tPoint& normal)
{
    // The index of this quad's first corner. A second quad starts at 4 and gets the indices 4, 5,
    // 6, 4, 6, 7. Indices are 16 bits wide, which limits one mesh to 16384 quads.
    const auto first = static_cast<std::uint16_t>(mesh.positions.size());
    for (const tPoint& corner : {a, b, c, d}) {
        mesh.positions.push_back(corner);
        mesh.normals.push_back(normal);
    }
    mesh.texCoords.insert(mesh.texCoords.end(), {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}});
    for (int k : {0, 1, 2, 0, 2, 3}) {
        mesh.indices.push_back(static_cast<std::uint16_t>(first + k));
    }
}

// The mesh's bounding sphere: round the middle of its corners' box.
void Bound(ModelMeshDesc& mesh)
{
    // Needs at least one corner in the mesh, so callers add their quads first.
    tPoint low = mesh.positions.front();
    tPoint high = low;
    for (const tPoint& p : mesh.positions) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    mesh.sphereCenter = {(low[0] + high[0]) / 2.0f, (low[1] + high[1]) / 2.0f, (low[2] + high[2]) / 2.0f};
    // Half the box's diagonal reaches its corners, and so every point inside. A flat box of 6 by 8
    // gives a radius of 5.
    mesh.sphereRadius = std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]) / 2.0f;
}

// Lifts a plan-view point to height y.
tPoint At(const stPlanPoint& p, float y) { return {p.x, y, p.z}; }

// The road's pieces facing up at height 0.
ModelMeshDesc RoadSurface(int course)
{
    ModelMeshDesc mesh;
    for (const tRoadPiece& piece : TreeRoadPieces(course)) {
        AddQuad(mesh, At(piece[0], 0.0f), At(piece[1], 0.0f), At(piece[2], 0.0f), At(piece[3], 0.0f),
                {0.0f, 1.0f, 0.0f});
    }
    Bound(mesh);
    return mesh;
}

// A wall along every side of the road, facing the road.
ModelMeshDesc WallMesh(int course)
{
    ModelMeshDesc mesh;
    for (const auto& [a, b] : TreeRoadSides(course)) {
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        // The side's direction turned a right angle and brought to length 1. A side from (0, 0) to
        // (10, 0) faces (0, 0, 1), so the road must lie on that hand of a to b. The two ends must
        // differ, as the length divides.
        const tPoint facing = {-(b.z - a.z) / length, 0.0f, (b.x - a.x) / length};
        // The wall starts at the ground, not at the road, which closes the step of 1 between the
        // two heights. It is therefore 21 high in all.
        AddQuad(mesh, At(a, TREE_GROUND_DROP), At(b, TREE_GROUND_DROP), At(b, TREE_WALL_HEIGHT),
                At(a, TREE_WALL_HEIGHT), facing);
    }
    Bound(mesh);
    return mesh;
}

// The ground round (x, z) out to the horizon, facing up.
ModelMeshDesc GroundMesh(float x, float z)
{
    constexpr float r = TREE_HORIZON;
    constexpr float y = TREE_GROUND_DROP;
    ModelMeshDesc mesh;
    AddQuad(mesh, {x - r, y, z + r}, {x + r, y, z + r}, {x + r, y, z - r}, {x - r, y, z - r}, {0.0f, 1.0f, 0.0f});
    Bound(mesh);
    return mesh;
}

// The sky round (x, z): four sides standing on the ground's edges and a top, facing in.
ModelMeshDesc SkyMesh(float x, float z)
{
    constexpr float r = TREE_HORIZON;
    constexpr float low = TREE_GROUND_DROP;
    constexpr float high = TREE_SKY_HEIGHT;
    ModelMeshDesc mesh;
    const std::array<std::array<float, 2>, 4> corners{{{x - r, z - r}, {x + r, z - r}, {x + r, z + r}, {x - r, z + r}}};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& [ax, az] = corners[i];
        // The last corner joins back to the first, which closes the ring of four sides.
        const auto& [bx, bz] = corners[(i + 1) % corners.size()];
        // Turned a right angle from the side towards the middle.
        const tPoint in = {-(bz - az) / (2.0f * r), 0.0f, (bx - ax) / (2.0f * r)};
        AddQuad(mesh, {ax, low, az}, {bx, low, bz}, {bx, high, bz}, {ax, high, az}, in);
    }
    // The corners run the other way round from the ground's, so the top's winding faces down as
    // its normal does.
    AddQuad(mesh, {x - r, high, z - r}, {x + r, high, z - r}, {x + r, high, z + r}, {x - r, high, z + r},
            {0.0f, -1.0f, 0.0f});
    Bound(mesh);
    return mesh;
}

}  // namespace

// One node for each tile under a single shared material. Ids count from "tile_00", and each id is
// also the node's name in the named-node table. An empty list gives a model with a material and no
// nodes.
ModelDesc RoadModel(const std::vector<stRoadTile>& tiles, float size)
{
    ModelMaterialDesc material;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = ROAD_COLOR;
    ModelDesc model;
    model.materials.push_back(material);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        char id[32];
        std::snprintf(id, sizeof(id), "tile_%02zu", i);
        ModelNodeDesc node;
        node.id = id;
        node.transform = Place({tiles[i].x, tiles[i].y, tiles[i].z});
        // Wider than the tile's half diagonal of about 0.71 * size, so the node is not culled
        // while a corner is in view.
        node.sphereRadius = size;
        node.meshes.push_back(Quad(size * 0.5f, true));
        model.namedNodes.push_back({id, id});
        model.topNodes.push_back(node);
    }
    return model;
}

// Callers move the marker through topNodes[0], so it must remain the first top node.
ModelDesc MarkerModel(const std::array<float, 4>& colour, float size)
{
    ModelNodeDesc node;
    node.id = "marker";
    node.sphereRadius = size;
    node.meshes.push_back(Quad(size * 0.5f, false));
    ModelDesc model;
    model.materials.push_back(UnlitMaterial(colour));
    model.namedNodes = {{"marker", "marker"}};
    model.topNodes.push_back(node);
    return model;
}

// `places` needs at least as many entries as `names`. The nodes carry no mesh and draw nothing:
// they only give positions that can be looked up by name.
ModelDesc NullModel(const std::string& prefix, const std::vector<std::string>& names,
                    const std::vector<std::array<float, 3>>& places)
{
    ModelNodeDesc top;
    top.id = "root";
    ModelDesc model;
    for (std::size_t i = 0; i < names.size(); ++i) {
        ModelNodeDesc child;
        child.id = names[i];
        child.transform = Place(places[i]);
        top.children.push_back(child);
        model.namedNodes.push_back({prefix + "." + names[i], names[i]});
        model.motionNodes.push_back({names[i], names[i]});
    }
    model.topNodes.push_back(top);
    return model;
}

MotionDesc NullMotion(const std::vector<std::string>& names, const std::vector<std::array<float, 3>>& places,
                      float frames)
{
    MotionDesc motion;
    motion.endFrame = frames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        MotionNodeDesc node;
        node.name = names[i];
        node.value = Place(places[i]);
        if (i == 0) {
            // Channel 7 holds the height, as an absolute value and not as an offset from the
            // place: a node at 20 is keyed 20 at frame 0 and 21 at the last frame.
            node.channels[7] = MotionChannelDesc{{{0.0f, {places[i][1]}}, {frames, {places[i][1] + 1.0f}}}};
        }
        motion.nodes.push_back(node);
    }
    return motion;
}

ModelDesc FerrisWheelModel(const std::array<float, 3>& place)
{
    // Undoes the lamp mesh's own turn.
    constexpr float TURN = 114.0f * std::numbers::pi_v<float> / 180.0f;
    ModelDesc model = MarkerModel(HUB_COLOR, MARKER_SIZE);
    model.topNodes[0].transform = Place(place);
    // The hub goes behind both lamp places so that it does not cover them. With the wheel at z =
    // -400 the lamps are at -400 and -410 and the hub at -420.
    model.topNodes[0].transform.translate[2] -= 20.0f;
    for (const char* name : {"null118", "null119"}) {
        ModelNodeDesc lamp;
        lamp.id = name;
        lamp.transform = Place(place);
        lamp.transform.rotate[1] = TURN;
        if (std::string(name) == "null119") {
            lamp.transform.translate[2] -= 10.0f;
        }
        model.topNodes.push_back(lamp);
        model.namedNodes.push_back({std::string("ferris_wheel.") + name, name});
    }
    return model;
}

void WriteCourseModels(const std::filesystem::path& root, int course, const std::vector<stRoadTile>& road,
                       float tileSize)
{
    WriteModelFile(root, clEffCourseType(course).getRoadModel(), RoadModel(road, tileSize));
    // Without a tile the height of -5 cancels the 5 that WriteCourseMarkers adds, so the markers
    // stand at the origin.
    WriteCourseMarkers(root, course, road.empty() ? stRoadTile{0.0f, -5.0f, 0.0f} : road[0]);
}

void WriteCourseObjectModels(const std::filesystem::path& root, int course, float x, float z)
{
    // Courses differ in their tables and extras. Any number other than 0 to 3 takes the last
    // branch, so course 4 needs no case of its own.
    switch (course) {
    case 0:
        WriteParts(root, nsHighway::GlowList, nsHighway::TailList, nsHighway::StartLineParam, x, z);
        WriteAnims(root, nsHighway::AnimList);
        break;
    case 1: {
        WriteParts(root, nsYukiyama::GlowList, nsYukiyama::TailList, nsYukiyama::StartLineParam, x, z);
        WriteAnims(root, nsYukiyama::AnimList);
        WriteModelFile(root, nsYukiyama::MOON_FILE, MarkerModel(LAMP_COLOR, MARKER_SIZE));
        // Row gives two places here, so the name list may hold no more than two entries.
        WriteModelFile(root, nsYukiyama::MOON_NULL_FILE,
                       NullModel("moon", Names(nsYukiyama::MoonNullName), Row(2, x, 300.0f, z - 500.0f)));
        break;
    }
    case 2:
        WriteParts(root, nsHonmachi::GlowList, nsHonmachi::TailList, nsHonmachi::StartLineParam, x, z);
        break;
    case 3:
        WriteParts(root, nsWangan::GlowList, nsWangan::TailList, nsWangan::StartLineParam, x, z);
        WriteModelFile(root, "ferris_wheel.bin", FerrisWheelModel({x, 150.0f, z - 400.0f}));
        break;
    default:
        WriteParts(root, nsFactory::GlowList, nsFactory::TailList, nsFactory::StartLineParam, x, z);
        break;
    }
}

// The ground and sky are centred on the racing loop, while the road and walls come from the
// course's own pieces and sides.
ModelDesc TreeRoadModel(int course)
{
    const stTreeLoop loop = TreeLineLoop(course);
    ModelDesc model;
    for (std::size_t i = 0; i < TREE_PAINTS.size(); ++i) {
        model.materials.push_back(TreeMaterial());
    }
    // Puts one mesh in a top node of its own. The sphere is copied to the node before the mesh is
    // moved into it, as the mesh must not be read afterwards.
    const auto node = [&model](const char* id, ModelMeshDesc mesh, int material) {
        mesh.materialIndex = material;
        ModelNodeDesc n;
        n.id = id;
        n.sphereCenter = mesh.sphereCenter;
        n.sphereRadius = mesh.sphereRadius;
        n.meshes.push_back(std::move(mesh));
        model.topNodes.push_back(std::move(n));
    };
    node("road", RoadSurface(course), 0);
    node("ground", GroundMesh(loop.x, loop.z), 1);
    node("walls", WallMesh(course), 2);
    node("sky", SkyMesh(loop.x, loop.z), 3);
    // Painting comes last because it works on the finished meshes, matching paints to them by
    // material number.
    PaintModel(model, {TREE_PAINTS.begin(), TREE_PAINTS.end()});
    return model;
}

void WriteTreeCourseModels(const std::filesystem::path& root)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        // Entry 0 is the race start; the others are the continue, time attack and expert starts.
        const stTreeStart start = TreeCourseStarts(course)[0];
        WriteModelFile(root, clEffCourseType(course).getRoadModel(), TreeRoadModel(course));
        WriteCourseMarkers(root, course, {start.x, 0.0f, start.z});
        WriteCourseObjectModels(root, course, start.x, start.z);
    }
}

// Writes to the same name as TreeRoadModel's file, so the course loses its ground, walls and sky
// as well as the old road.
void WritePaintedTreeRoad(const std::filesystem::path& root, int course, const std::array<std::uint8_t, 3>& rgb)
{
    ModelDesc road;
    road.materials.push_back(TreeMaterial());
    ModelNodeDesc node;
    node.id = "road";
    node.meshes.push_back(RoadSurface(course));
    node.sphereCenter = node.meshes[0].sphereCenter;
    node.sphereRadius = node.meshes[0].sphereRadius;
    road.topNodes.push_back(node);
    // The texture's name carries the course number, so roads painted for two courses in one tree
    // keep separate colours.
    PaintModel(root, road, "road_" + std::to_string(course) + ".dds", rgb);
    WriteModelFile(root, clEffCourseType(course).getRoadModel(), road);
}

// The node is turned about its own y axis and then moved to (x, z), so the block turns on its
// middle and not round the course's origin.
void WritePaintedCourseBlock(const std::filesystem::path& root, int course, const stSceneryBlock& block,
                             const std::array<std::uint8_t, 3>& rgb)
{
    const std::array<float, 3> half{block.width / 2.0f, block.height / 2.0f, block.depth / 2.0f};
    ModelDesc model = BoxModel();
    ModelNodeDesc& node = model.topNodes[0];
    ModelMeshDesc& mesh = node.meshes[0];
    // The unit cube stretched to the block and lifted onto the ground; no node scale, so
    // that the bounding spheres stay true.
    for (std::array<float, 3>& position : mesh.positions) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            position[axis] *= half[axis];
        }
        // Raises the box from -half..half to 0..height. A block 10 wide, 6 high and 8 deep has
        // half sizes 5, 3 and 4, so it stands from 0 to 6 with its sphere centred at height 3 and
        // a radius of about 7.07.
        position[1] += half[1];
    }
    const float radius = std::hypot(half[0], half[1], half[2]);
    mesh.sphereCenter = {0.0f, half[1], 0.0f};
    mesh.sphereRadius = radius;
    // The centre lies on the y axis, so the turn by the heading leaves it where it is and the
    // mesh's sphere serves the node too.
    node.sphereCenter = mesh.sphereCenter;
    node.sphereRadius = radius;
    node.transform.rotate[1] = block.heading;
    node.transform.translate = {block.x, 0.0f, block.z};
    PaintModel(root, model, "scenery_" + std::to_string(course) + ".dds", rgb);
    WriteModelFile(root, clEffCourseType(course).getObjectModel(), model);
}

bool IsTreeRoadPixel(const stPicture::tRGBA& pixel)
{
    // The brightest of red, green and blue decides, and alpha is ignored: (255, 255, 255) is
    // turned down however near its hue is. A road pixel lit above 245 in any of the three is
    // turned down as well, so counts can fall short under strong lamps.
    return IsOfPaint(pixel, TREE_ROAD_PAINT, 0.04f) && std::max({pixel[0], pixel[1], pixel[2]}) <= 245;
}
