/*
 * Keeps a table of lamp states, one entry per frame, spoke and lamp, and plays it as vertex
 * colours on a single quad mesh drawn at two nodes of the wheel model. init fills the table from
 * the pattern file and builds the mesh; initFromLua fills the same table from the script, and
 * compiled writes it out, so a new design is shown by calling initFromLua, compiled and init in
 * that order. After the build only the colours change: update rewrites them in the mesh's list and
 * draw transfers them. Table, file and mesh share one order, spoke by spoke and lamp by lamp
 * within a frame, and must keep it together.
 */
#include "race/map/clFerrisWheel.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clMeshVBO.h"
#include "common/file/FileUtil.h"
#include "common/file/WholeFile.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "common/system/clLog.h"

namespace {

constexpr const char* PATTERN_FILE = "data/other/ferris_wheel.bin";
constexpr const char* SCRIPT_FILE = "data/lua/effect/ferris_wheel.lua";
constexpr const char* WHEEL_FILE = "ferris_wheel.bin";
constexpr std::array<const char*, 2> LAMP_NODE{"ferris_wheel.null118", "ferris_wheel.null119"};
// Two bytes of frame count, low byte first, then one byte each for spokes and lamps per spoke.
constexpr std::size_t HEADER_SIZE = 4;
// A pattern byte holds the on state in its top bit and the colour index in the other seven: 0x82
// is a lit lamp of colour 2.
constexpr uint8_t ON_BIT = 0x80;
constexpr uint8_t COLOUR_BITS = 0x7F;
// The lamps fill the spoke from HUB_RADIUS out to HUB_RADIUS + SPOKE_LENGTH; a lamp is
// 2 × LAMP_HALF_WIDTH wide.
constexpr float SPOKE_LENGTH = 258.0f;
constexpr float HUB_RADIUS = 29.0f;
constexpr float LAMP_HALF_WIDTH = 4.0f;
// The lamp mesh's turn about the vertical axis of the lamp places.
constexpr float LAMP_TURN = -114.0f;
constexpr int VERTICES_PER_LAMP = 4;
constexpr int INDICES_PER_LAMP = 6;
constexpr int FLOATS_PER_COLOUR = 4;
constexpr int TRIANGLE_LIST = 2;

// An integer of a script, truncated toward zero and kept in the field's width.
template <class T>
T Truncated(double value)
{
    // A value too large for the field wraps: 300 becomes 44 in a uint8_t.
    return static_cast<T>(LuaNumberToInteger(value));
}

void ReportFailedCall(const char* name, const std::string& arguments)
{
    Log() << "clFerrisWheel::initFromLua is failed - " << name << '(' << arguments.c_str() << ")\n";
}

// What the script function `name` answers for (frame, direction, lamp), counted from 1;
// nothing, with the call named in the log, when it does not answer.
std::optional<double> LampValue(clLuaObject& lua, const char* name, int frame, int direction, int lamp)
{
    if (!lua.call("%s%d%d%d", name, frame, direction, lamp)) {
        ReportFailedCall(name, std::to_string(frame) + ", " + std::to_string(direction) + ", " + std::to_string(lamp));
        return std::nullopt;
    }
    const double value = lua.getResultNumber();
    lua.finish();
    return value;
}

}  // namespace

struct clFerrisWheel::stPimpl {
    // Flat array of frame_count × directions × lamps entries, addressed through index.
    std::vector<stLamp> table;
    uint32_t frame = 0;
    uint16_t frame_count = 0;
    uint8_t directions = 0;
    uint8_t lamps = 0;
    std::unique_ptr<clMeshVBO> mesh;
    std::unique_ptr<clDrawObject> wheel;
    // Plain pointers obtained from the wheel model, not owned here; null where the model has no
    // such node, which draw skips.
    std::array<clDrawNode*, 2> lamp_node{};

    // With 8 spokes of 10 lamps, frame 2, spoke 3, lamp 4 is (2 × 8 + 3) × 10 + 4 = 194.
    std::size_t index(int f, int d, int l) const
    {
        return (static_cast<std::size_t>(f) * directions + static_cast<std::size_t>(d)) * lamps +
               static_cast<std::size_t>(l);
    }
};

clFerrisWheel::clFerrisWheel() : m_pimpl(std::make_unique<stPimpl>())
{
    m_pimpl->wheel = std::make_unique<clDrawObject>(WHEEL_FILE, false, false, false);
    for (std::size_t i = 0; i < LAMP_NODE.size(); ++i) {
        m_pimpl->lamp_node[i] = m_pimpl->wheel->getNamedNode(LAMP_NODE[i]);
    }
}

clFerrisWheel::~clFerrisWheel() = default;

int clFerrisWheel::getFrameCount() const { return m_pimpl->frame_count; }
int clFerrisWheel::getDirections() const { return m_pimpl->directions; }
int clFerrisWheel::getLamps() const { return m_pimpl->lamps; }
int clFerrisWheel::getFrame() const { return static_cast<int>(m_pimpl->frame); }
clFerrisWheel::stLamp clFerrisWheel::getLamp(int frame, int direction, int lamp) const
{
    return m_pimpl->table[m_pimpl->index(frame, direction, lamp)];
}
const clMeshVBO* clFerrisWheel::getMesh() const { return m_pimpl->mesh.get(); }

// Every entry is reset to off and colour 0, and zero counts empty the table. The current frame is
// left alone; the next update wraps it if it lies beyond the new count.
void clFerrisWheel::resize_(int frames, int directions, int lamps)
{
    m_pimpl->frame_count = static_cast<uint16_t>(frames);
    m_pimpl->directions = static_cast<uint8_t>(directions);
    m_pimpl->lamps = static_cast<uint8_t>(lamps);
    m_pimpl->table.assign(
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(directions) * static_cast<std::size_t>(lamps),
        stLamp{});
}

void clFerrisWheel::init()
{
    std::string bytes;
    if (!ReadWholeFile(PATTERN_FILE, bytes) || bytes.size() < HEADER_SIZE) {
        return;
    }
    // char may be signed, and without the cast a byte from 0x80 up would turn negative and spoil
    // the counts and the bit tests.
    const auto byte = [&bytes](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const int frames = byte(0) | (byte(1) << 8);
    const int directions = byte(2);
    const int lamps = byte(3);
    const std::size_t count =
        static_cast<std::size_t>(frames) * static_cast<std::size_t>(directions) * static_cast<std::size_t>(lamps);
    // All checks come before resize_, so a rejected file leaves the earlier pattern and mesh in
    // place. The subtraction cannot wrap because the size was tested against the header above.
    // Bytes beyond the count are ignored.
    if (count == 0 || directions * lamps > LAMP_MAX || bytes.size() - HEADER_SIZE < count) {
        return;
    }
    resize_(frames, directions, lamps);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t b = byte(HEADER_SIZE + i);
        m_pimpl->table[i] = {static_cast<uint8_t>(b >> 7), static_cast<uint8_t>(b & COLOUR_BITS)};
    }
    buildMesh_();
}

// Spoke 0 points along +y and later spokes follow clockwise seen from +z; lamp 0 is the
// innermost. Every lamp starts white and lit.
void clFerrisWheel::buildMesh_()
{
    const int directions = m_pimpl->directions;
    const int lamps = m_pimpl->lamps;
    auto mesh = std::make_unique<clMeshVBO>();
    mesh->setAttribute(MESH_POSITION | MESH_COLOR | MESH_INDEX);
    // Each lamp fills an equal share of the spoke. With 10 lamps the spacing is 25.8 and the first
    // centre lies at 12.9 + 29 = 41.9, so lamp 0 covers 29 to 54.8 and lamp 9 ends at 287.
    const float spacing = SPOKE_LENGTH / static_cast<float>(lamps);
    const float half = spacing * 0.5f;
    const float base = half + HUB_RADIUS;
    const std::array<std::array<float, 2>, VERTICES_PER_LAMP> corner{{
        {LAMP_HALF_WIDTH, half},
        {LAMP_HALF_WIDTH, -half},
        {-LAMP_HALF_WIDTH, -half},
        {-LAMP_HALF_WIDTH, half},
    }};
    constexpr std::array<unsigned short, INDICES_PER_LAMP> QUAD{0, 1, 2, 0, 2, 3};
    std::array<clColorRGBA, VERTICES_PER_LAMP> white;
    white.fill({1.0f, 1.0f, 1.0f, 1.0f});
    for (int d = 0; d < directions; ++d) {
        const float angle = 360.0f / static_cast<float>(directions) * static_cast<float>(d);
        const float radians = angle * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        for (int l = 0; l < lamps; ++l) {
            const float r = static_cast<float>(l) * spacing + base;
            std::array<clVector3, VERTICES_PER_LAMP> vertex;
            for (std::size_t v = 0; v < corner.size(); ++v) {
                const float x = corner[v][0];
                const float y = corner[v][1] + r;
                // Turns the corner clockwise by the spoke's angle: at 90 degrees a point on +y
                // lands on +x.
                vertex[v] = {x * c + y * s, -x * s + y * c, 0.0f};
            }
            // Number of the lamp's first vertex: spoke 2, lamp 3 of 10 gives 4 × 23 = 92. With
            // LAMP_MAX lamps the last vertex is 65535, the highest an unsigned short holds.
            const auto first = static_cast<unsigned short>(VERTICES_PER_LAMP * (d * lamps + l));
            std::array<unsigned short, INDICES_PER_LAMP> index;
            for (std::size_t i = 0; i < QUAD.size(); ++i) {
                index[i] = static_cast<unsigned short>(QUAD[i] + first);
            }
            // Lamps go in by spoke, then by lamp, the order in which update finds their colours
            // again.
            mesh->setVertexList(vertex.data(), VERTICES_PER_LAMP);
            mesh->setColorList(white.data(), VERTICES_PER_LAMP);
            mesh->setIndexList(index.data(), INDICES_PER_LAMP);
        }
    }
    mesh->addPrimitive(TRIANGLE_LIST, directions * lamps * INDICES_PER_LAMP);
    mesh->transfer(false);
    m_pimpl->mesh = std::move(mesh);
}

bool clFerrisWheel::initFromLua()
{
    // A mesh built for an earlier pattern does not fit the new one.
    m_pimpl->mesh.reset();
    // Emptied before anything can fail, so the early returns below leave no old pattern behind.
    resize_(0, 0, 0);
    clLuaObject lua;
    lua.load(SCRIPT_FILE);
    if (lua.isFailed()) {
        return false;
    }
    double directions = 0.0;
    double lamps = 0.0;
    lua.getNumber("DIRECTION", directions);
    lua.getNumber("LENGTH", lamps);
    if (!lua.call("%s", "GetMaxFrame")) {
        ReportFailedCall("GetMaxFrame", "");
        return false;
    }
    const double frames = lua.getResultNumber();
    lua.finish();
    resize_(Truncated<uint16_t>(frames), Truncated<uint8_t>(directions), Truncated<uint8_t>(lamps));
    if (getDirections() * getLamps() > LAMP_MAX) {
        resize_(0, 0, 0);
    }
    for (int f = 0; f < getFrameCount(); ++f) {
        for (int d = 0; d < getDirections(); ++d) {
            for (int l = 0; l < getLamps(); ++l) {
                const std::optional<double> colour = LampValue(lua, "GetColor", f + 1, d + 1, l + 1);
                // The on state is asked for only once the colour has answered, so a failure logs
                // one call and the single test below covers both.
                const std::optional<double> on =
                    colour ? LampValue(lua, "GetDispFlag", f + 1, d + 1, l + 1) : std::nullopt;
                if (!on) {
                    // Throws away the lamps filled so far, so that compiled cannot write half a
                    // design.
                    resize_(0, 0, 0);
                    return false;
                }
                m_pimpl->table[m_pimpl->index(f, d, l)] = {Truncated<uint8_t>(*on), Truncated<uint8_t>(*colour)};
            }
        }
    }
    return true;
}

void clFerrisWheel::compiled() const
{
    std::string bytes;
    bytes.reserve(HEADER_SIZE + m_pimpl->table.size());
    bytes.push_back(static_cast<char>(m_pimpl->frame_count & 0xFF));
    bytes.push_back(static_cast<char>(m_pimpl->frame_count >> 8));
    bytes.push_back(static_cast<char>(m_pimpl->directions));
    bytes.push_back(static_cast<char>(m_pimpl->lamps));
    for (const stLamp& lamp : m_pimpl->table) {
        // Any non-zero on state sets the top bit: on 1 with colour 3 is written as 0x83.
        bytes.push_back(static_cast<char>(lamp.on != 0 ? (lamp.colour | ON_BIT) : lamp.colour));
    }
    if (!WriteWholeFile(PATTERN_FILE, bytes)) {
        Log() << "clFerrisWheel::compiled - could not write " << PATTERN_FILE << '\n';
    }
}

void clFerrisWheel::update()
{
    stPimpl& p = *m_pimpl;
    p.frame += 1;
    // The step comes before the colouring, so the first update of a longer pattern shows frame 1,
    // and frame 0 comes up after the wrap. Testing with >= also holds the frame at 0 when there is
    // no pattern.
    if (p.frame >= p.frame_count) {
        p.frame = 0;
    }
    if (p.mesh == nullptr) {
        return;
    }
    float* colours = p.mesh->m_color_list.data();
    const int lamps = p.directions * p.lamps;
    for (int k = 0; k < lamps; ++k) {
        // k runs over all the lamps of the frame, not just spoke 0: with 10 lamps per spoke, k =
        // 23 is spoke 2, lamp 3.
        const stLamp lamp = p.table[p.index(static_cast<int>(p.frame), 0, k)];
        // Indices beyond the colour list show white.
        const float* rgb = ColorList[lamp.colour < std::size(ColorList) ? lamp.colour : 0];
        const float alpha = lamp.on != 0 ? 1.0f : 0.0f;
        // Each lamp owns 4 vertices of 4 floats, so lamp 3 starts at float 48. All four vertices
        // get the same colour, which keeps the quad evenly coloured.
        float* vertex = colours + static_cast<std::ptrdiff_t>(k) * VERTICES_PER_LAMP * FLOATS_PER_COLOUR;
        for (int v = 0; v < VERTICES_PER_LAMP; ++v, vertex += FLOATS_PER_COLOUR) {
            vertex[0] = rgb[0];
            vertex[1] = rgb[1];
            vertex[2] = rgb[2];
            vertex[3] = alpha;
        }
    }
}

void clFerrisWheel::draw()
{
    stPimpl& p = *m_pimpl;
    if (p.mesh == nullptr) {
        return;
    }
    // Must come before the mesh is drawn, as update changes only the colour list in memory.
    p.mesh->transfer(false);
    p.wheel->draw(false, true, 0.0f, 0.0f);
    // The lamps add their light over the wheel.
    glEnable(GL_BLEND);
    // Adds the lamp's colour times its alpha to what is already on screen.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_ALPHA_TEST);
    // Lamps that are off have alpha 0 and are dropped here.
    glAlphaFunc(GL_GREATER, 0.0f);
    // Lamps are still tested against depth but write none, so they cannot hide each other or what
    // is drawn later.
    glpackDepthMask(GL_FALSE);
    // The lamp quads are flat and must show from both sides of the wheel.
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glpackMatrixMode(GL_MODELVIEW);
    // One setup and one cancel enclose the draws at both places, which share the mesh.
    p.mesh->setup();
    for (const clDrawNode* node : p.lamp_node) {
        if (node == nullptr) {
            continue;
        }
        nsSystem::nsMath::clMatrix44f place;
        node->getModelMatrix(place);
        // Saved and restored for each node, or the second place would build on the first. A vertex
        // is turned by LAMP_TURN first and then placed by the node's matrix.
        glpackPushMatrix();
        glpackMultMatrixf(place.m);
        glpackRotatef(LAMP_TURN, 0.0f, 1.0f, 0.0f);
        p.mesh->draw();
        glpackPopMatrix();
    }
    p.mesh->cancel();
    // Depth writes must go back on, or solid models drawn later would leave no depth.
    glpackDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}
