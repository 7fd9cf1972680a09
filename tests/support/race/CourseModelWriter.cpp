#include "tests/support/race/CourseModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>

#include "race/clEffCourseType.h"
#include "race/map/MapObjectTables.h"
#include "tests/support/race/DataTree.h"

namespace {

constexpr float TREE_TILE_SIZE = 200.0f;
constexpr float START_LINE_HEIGHT = 20.0f;
constexpr float START_LINE_STEP = 10.0f;
constexpr float MARKER_SIZE = 4.0f;
constexpr std::array<float, 4> LAMP_COLOR{1.0f, 1.0f, 0.0f, 1.0f};
constexpr std::array<float, 4> WORD_COLOR{0.0f, 1.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> GLOW_COLOR{1.0f, 0.0f, 1.0f, 1.0f};
constexpr std::array<float, 4> HUB_COLOR{0.1f, 0.1f, 0.1f, 1.0f};

ModelMaterialDesc UnlitMaterial(const std::array<float, 4>& colour)
{
    ModelMaterialDesc material;
    material.lighting = 0;
    material.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    material.diffuse = colour;
    return material;
}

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
    mesh.sphereRadius = half * 1.5f;
    return mesh;
}

MDLTransform Place(const std::array<float, 3>& at)
{
    MDLTransform transform;
    transform.translate = at;
    return transform;
}

std::vector<std::string> Names(std::span<const char* const> names) { return {names.begin(), names.end()}; }

std::vector<std::array<float, 3>> Row(std::size_t count, float x, float y, float z)
{
    std::vector<std::array<float, 3>> places;
    for (std::size_t i = 0; i < count; ++i) {
        places.push_back({x + START_LINE_STEP * static_cast<float>(i), y, z});
    }
    return places;
}

void WriteMarkers(const std::filesystem::path& root, std::span<const stObjectData> list)
{
    for (const stObjectData& entry : list) {
        WriteModelFile(root, entry.file, MarkerModel(GLOW_COLOR, MARKER_SIZE));
    }
}

void WriteStartLine(const std::filesystem::path& root, const stStartLineParam& param, float x, float z)
{
    const std::vector<std::string> names = Names({param.null_name, static_cast<std::size_t>(param.null_num)});
    const std::vector<std::array<float, 3>> places = Row(names.size(), x, START_LINE_HEIGHT, z);
    WriteModelFile(root, param.null_file, NullModel("startline", names, places));
    WriteMotionFile(root, param.null_file, NullMotion(names, places, 30.0f));
    WriteModelFile(root, param.lamp_file, MarkerModel(LAMP_COLOR, MARKER_SIZE));
    for (const char* word : {param.word_start, param.word_noword, param.word_goal}) {
        ModelDesc model = MarkerModel(WORD_COLOR, MARKER_SIZE);
        model.topNodes[0].transform = Place({x, START_LINE_HEIGHT + 10.0f, z});
        WriteModelFile(root, word, model);
    }
}

template <std::size_t N>
void WriteAnims(const std::filesystem::path& root, const std::array<const char*, N>& files)
{
    for (const char* file : files) {
        WriteModelFile(root, file, TwoNodeModel());
        WriteMotionFile(root, file, TwoNodeMotion());
    }
}

template <std::size_t G, std::size_t T>
void WriteParts(const std::filesystem::path& root, const std::array<stObjectData, G>& glows,
                const std::array<stObjectData, T>& tails, const stStartLineParam& startLine, float x, float z)
{
    WriteMarkers(root, glows);
    WriteMarkers(root, tails);
    WriteStartLine(root, startLine, x, z);
}

}  // namespace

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
        node.sphereRadius = size;
        node.meshes.push_back(Quad(size * 0.5f, true));
        model.namedNodes.push_back({id, id});
        model.topNodes.push_back(node);
    }
    return model;
}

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
    const clEffCourseType c(course);
    WriteModelFile(root, c.getRoadModel(), RoadModel(road, tileSize));
    ModelDesc marker = MarkerModel(GLOW_COLOR, MARKER_SIZE);
    if (!road.empty()) {
        marker.topNodes[0].transform = Place({road[0].x, road[0].y + 5.0f, road[0].z});
    }
    WriteModelFile(root, c.getObjectModel(), marker);
    if (std::string(c.getLightWallModel()) != "0") {
        WriteModelFile(root, c.getLightWallModel(), marker);
    }
}

void WriteCourseObjectModels(const std::filesystem::path& root, int course, float x, float z)
{
    switch (course) {
    case 0:
        WriteParts(root, nsHighway::GlowList, nsHighway::TailList, nsHighway::StartLineParam, x, z);
        WriteAnims(root, nsHighway::AnimList);
        break;
    case 1: {
        WriteParts(root, nsYukiyama::GlowList, nsYukiyama::TailList, nsYukiyama::StartLineParam, x, z);
        WriteAnims(root, nsYukiyama::AnimList);
        WriteModelFile(root, nsYukiyama::MOON_FILE, MarkerModel(LAMP_COLOR, MARKER_SIZE));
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

ModelDesc TreeRoadModel(int course)
{
    ModelDesc model = RoadModel(TreeRoadTiles(course), TREE_TILE_SIZE);
    // The ground under and round the road, a little lower so that the road lies on it.
    ModelMaterialDesc ground = model.materials[0];
    model.materials.push_back(ground);
    int index = 0;
    for (const stTreeSquare& square : TreeGroundSquares(course)) {
        const float half = std::max(square.x1 - square.x0, square.z1 - square.z0) / 2.0f;
        ModelNodeDesc node;
        node.id = "ground_" + std::to_string(index++);
        node.transform = Place({(square.x0 + square.x1) / 2.0f, TREE_GROUND_DROP, (square.z0 + square.z1) / 2.0f});
        node.sphereRadius = half * 1.5f;
        node.meshes.push_back(Quad(half, true));
        node.meshes.back().materialIndex = 1;
        model.topNodes.push_back(node);
    }
    PaintModel(model, {TREE_ROAD_PAINT, TREE_GROUND_PAINT});
    return model;
}

void WriteTreeCourseModels(const std::filesystem::path& root)
{
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        const stTreeStart start = TreeCourseStarts(course)[0];
        WriteCourseModels(root, course, TreeRoadTiles(course), TREE_TILE_SIZE);
        WriteModelFile(root, clEffCourseType(course).getRoadModel(), TreeRoadModel(course));
        WriteCourseObjectModels(root, course, start.x, start.z);
    }
}

std::vector<stRoadTile> TreeRoadTiles(int course)
{
    const stTreeStart start = TreeCourseStarts(course)[0];
    const stTreeLoop loop = TreeLineLoop(course);
    // Tiles on the grid of the start's own tile, on a band along the loop.
    const int reach = static_cast<int>(std::ceil((std::hypot(loop.x - start.x, loop.z - start.z) + loop.radius +
                                                  TREE_ROAD_HALF_WIDTH) /
                                                 TREE_TILE_SIZE));
    std::vector<stRoadTile> road;
    for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
            const float x = start.x + TREE_TILE_SIZE * static_cast<float>(i);
            const float z = start.z + TREE_TILE_SIZE * static_cast<float>(j);
            const bool atStart = std::abs(i) <= 1 && std::abs(j) <= 1;
            if (atStart || std::abs(std::hypot(x - loop.x, z - loop.z) - loop.radius) <= TREE_ROAD_HALF_WIDTH) {
                road.push_back({x, 0.0f, z});
            }
        }
    }
    return road;
}

void WritePaintedTreeRoad(const std::filesystem::path& root, int course, const std::array<std::uint8_t, 3>& rgb)
{
    ModelDesc road = RoadModel(TreeRoadTiles(course), TREE_TILE_SIZE);
    PaintModel(root, road, "road_" + std::to_string(course) + ".dds", rgb);
    WriteModelFile(root, clEffCourseType(course).getRoadModel(), road);
}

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
        position[1] += half[1];
    }
    const float radius = std::hypot(half[0], half[1], half[2]);
    mesh.sphereCenter = {0.0f, half[1], 0.0f};
    mesh.sphereRadius = radius;
    node.sphereCenter = mesh.sphereCenter;
    node.sphereRadius = radius;
    node.transform.rotate[1] = block.heading;
    node.transform.translate = {block.x, 0.0f, block.z};
    PaintModel(root, model, "scenery_" + std::to_string(course) + ".dds", rgb);
    WriteModelFile(root, clEffCourseType(course).getObjectModel(), model);
}
