/*
 * Turns the named nodes of a course's model into light points and keeps four alpha lights fading
 * as a reference position moves. The constructor takes the points once; afterwards each update()
 * first lists the nearest points in range and then moves the alpha lights one fade step against
 * that list. An alpha light refers to its point by index, not by rank, so it stays with that point
 * while the order of the nearest changes. The getters read what the last update() left.
 */
#include "effect/clDynamicLight.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/math/clMatrix44f.h"
#include "common/model/clModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float NEAR_SQUARED = 700.0f * 700.0f;
constexpr int FADE_FRAMES = 6;

enum emState { STATE_OFF = 0, STATE_FADE_IN, STATE_ON, STATE_FADE_OUT };

// counter is the number of fade steps taken, index a place in the point list; -1 means no point.
struct stAlphaLight {
    int state = STATE_OFF;
    int counter = -1;
    int index = -1;
};

// The column-vector rotation about one axis by the negated stored angle: about Z, the
// x axis goes to (cos a, −sin a, 0).
clMatrix44f Rotation(float angle, int axis)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    clMatrix44f r = clMatrix44f::identity();
    // Matrices are column-major, m[column * 4 + row]: axis 0 gives a = 1, b = 2 and fills m[5],
    // m[6], m[9] and m[10].
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    r.m[a * 4 + a] = c;
    r.m[a * 4 + b] = -s;
    r.m[b * 4 + a] = s;
    r.m[b * 4 + b] = c;
    return r;
}

class clPointWalk {
public:
    clPointWalk(const MDLRoot& root, std::vector<clDynamicLight::stData>& points) : m_root(root), m_points(points) {}

    // Children before their parent; only named nodes become points.
    void walk(const MDLNode& node, const clMatrix44f& parent, std::array<float, 4> colour)
    {
        // A node's colour comes from the first mesh of its children, the last child with a usable
        // material winning; without one the inherited colour stays. Since colour is passed by
        // value, the change reaches this node and its subtree but not its siblings.
        for (const MDLNode child : node.children()) {
            auto mesh = child.meshes().begin();
            if (mesh != child.meshes().end()) {
                if (const auto material = m_root.material((*mesh).materialIndex())) {
                    const MDLFloat4 diffuse = material->diffuse();
                    colour = {diffuse[0], diffuse[1], diffuse[2], diffuse[3]};
                }
            }
        }
        const MDLTransform t = node.transform();
        clMatrix44f local = clMatrix44f::identity();
        local.m[12] = t.translate[0];
        local.m[13] = t.translate[1];
        local.m[14] = t.translate[2];
        clMatrix44f scale = clMatrix44f::identity();
        scale.m[0] = t.scale[0];
        scale.m[5] = t.scale[1];
        scale.m[10] = t.scale[2];
        // A position is scaled first, then turned about Z, Y and X, then moved. A point keeps just
        // the translation column, but the rest decides where the children land.
        const clMatrix44f world =
            parent * local * Rotation(t.rotate[0], 0) * Rotation(t.rotate[1], 1) * Rotation(t.rotate[2], 2) * scale;
        for (const MDLNode child : node.children()) {
            walk(child, world, colour);
        }
        // Pushed after the recursion, so this order fixes the indices that getIndex() and the
        // alpha lights use.
        if (isNamed_(node)) {
            m_points.push_back({world.m[12], world.m[13], world.m[14], colour[0], colour[1], colour[2]});
        }
    }

private:
    bool isNamed_(const MDLNode& node) const
    {
        for (const MDLNamedNode named : m_root.namedNodes()) {
            if (named.node() == node.ref()) {
                return true;
            }
        }
        return false;
    }

    const MDLRoot& m_root;
    std::vector<clDynamicLight::stData>& m_points;
};

std::vector<clDynamicLight::stData> ReadPoints(const char* file)
{
    std::vector<clDynamicLight::stData> points;
    // The walk refers into this local model; the points are plain copies and outlive it.
    const clModel model(file);
    const MDLRoot* root = model.getRoot();
    if (root == nullptr) {
        return points;
    }
    points.reserve(root->namedNodes().size());
    clPointWalk walk(*root, points);
    for (const MDLNode top : root->topNodes()) {
        walk.walk(top, clMatrix44f::identity(), {0.5f, 0.5f, 0.5f, 1.0f});
    }
    return points;
}

}  // namespace

// Indexed by the course's index, so the order must follow clEffCourseType.
const char* const clDynamicLight::LightFile[clEffCourseType::NUM] = {
    "cs_light_color_null.bin", "ym_effect_null.bin", "hm_light_color_null.bin",
    "wg_effect_null.bin",      "fc_effect_null.bin",
};

struct clDynamicLight::stPimpl {
    std::vector<stData> points;
    std::array<stAlphaLight, ALPHA_LIGHTS> alpha;
    std::array<stData, ALPHA_LIGHTS> nearest{};
    std::array<int, ALPHA_LIGHTS> nearestIndex{-1, -1, -1, -1};
    clVector3f position;
    // (key, index) of every point, kept to sort without allocating each frame.
    std::vector<std::pair<float, int>> keys;

    void findNearest();
    void stepAlphaLights();
};

clDynamicLight::clDynamicLight(const clEffCourseType& course) : clDynamicLight(ReadPoints(LightFile[course.getIndex()]))
{
}

clDynamicLight::clDynamicLight(std::vector<stData> points) : m_pimpl(std::make_unique<stPimpl>())
{
    m_pimpl->points = std::move(points);
    m_pimpl->keys.reserve(m_pimpl->points.size());
}

clDynamicLight::~clDynamicLight() = default;

void clDynamicLight::update(const clVector3f& position)
{
    m_pimpl->position = position;
    m_pimpl->findNearest();
    m_pimpl->stepAlphaLights();
}

void clDynamicLight::stPimpl::findNearest()
{
    keys.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float dx = points[i].x - position.x;
        const float dy = points[i].y - position.y;
        const float dz = points[i].z - position.z;
        const float d = dx * dx + dy * dy + dz * dz;
        // Compared as squares to spare the root: the limit is 490000, and a point exactly 700
        // units away counts.
        if (d <= NEAR_SQUARED) {
            keys.emplace_back(d, static_cast<int>(i));
        }
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t slot = 0; slot < ALPHA_LIGHTS; ++slot) {
        const bool found = slot < keys.size();
        nearestIndex[slot] = found ? keys[slot].second : -1;
        nearest[slot] = found ? points[static_cast<std::size_t>(keys[slot].second)] : stData{};
    }
}

void clDynamicLight::stPimpl::stepAlphaLights()
{
    std::array<bool, ALPHA_LIGHTS> served{};
    // Only a fully lit light starts to fade out when its point drops from the nearest four; one
    // still fading in finishes first and leaves on a later update.
    for (stAlphaLight& light : alpha) {
        const auto match = std::find(nearestIndex.begin(), nearestIndex.end(), light.index);
        if (match != nearestIndex.end()) {
            served[static_cast<std::size_t>(match - nearestIndex.begin())] = true;
        } else if (light.state == STATE_ON) {
            light = {STATE_FADE_OUT, 0, light.index};
        }
    }
    int offAndUnfed = 0;
    int off = 0;
    for (stAlphaLight& light : alpha) {
        if (light.state != STATE_OFF) {
            continue;
        }
        ++off;
        bool fed = false;
        // Slots run nearest first, and marking one as served keeps the next off light from taking
        // the same point.
        for (std::size_t slot = 0; slot < ALPHA_LIGHTS && !fed; ++slot) {
            if (!served[slot] && nearestIndex[slot] >= 0) {
                light = {STATE_FADE_IN, 0, nearestIndex[slot]};
                served[slot] = true;
                fed = true;
            }
        }
        offAndUnfed += fed ? 0 : 1;
    }
    // With no light in use and no point to take, light 0 fades in without a point. Its data reads
    // as zeros, and isDefaultAlphaLight() is how a caller tells it.
    if (off == ALPHA_LIGHTS && offAndUnfed == ALPHA_LIGHTS) {
        alpha[0] = {STATE_FADE_IN, 0, -1};
    }
    // A light started in this call already takes its first step here: its rate is 1/6 now and 1
    // after the sixth update, when it becomes STATE_ON.
    for (stAlphaLight& light : alpha) {
        if (light.state == STATE_FADE_IN && ++light.counter >= FADE_FRAMES) {
            light.state = STATE_ON;
        } else if (light.state == STATE_FADE_OUT && ++light.counter >= FADE_FRAMES) {
            light.state = STATE_OFF;
        }
    }
}

clDynamicLight::stData clDynamicLight::getAlphaLight(const tIndex& i, float* rate) const
{
    // Index 4 is admitted by the index type but names no alpha light: it reads as off.
    const stAlphaLight light = i < ALPHA_LIGHTS ? m_pimpl->alpha[static_cast<std::size_t>(i)] : stAlphaLight{};
    if (rate != nullptr) {
        switch (light.state) {
        case STATE_FADE_IN:
            *rate = static_cast<float>(light.counter) / FADE_FRAMES;
            break;
        case STATE_ON:
            *rate = 1.0f;
            break;
        case STATE_FADE_OUT:
            *rate = 1.0f - static_cast<float>(light.counter) / FADE_FRAMES;
            break;
        default:
            *rate = 0.0f;
            break;
        }
    }
    // A light without a point still reports its rate above, but zeros as its data.
    return light.state == STATE_OFF || light.index < 0 ? stData{} : getDataFromIndex(light.index);
}

bool clDynamicLight::isActiveAlphaLight(const tIndex& i) const
{
    return i < ALPHA_LIGHTS && m_pimpl->alpha[static_cast<std::size_t>(i)].state != STATE_OFF;
}

bool clDynamicLight::isDefaultAlphaLight(const tIndex& i) const
{
    // Also true of a light that has never been used, as its index starts at -1;
    // isActiveAlphaLight() tells the two apart.
    return i < ALPHA_LIGHTS && m_pimpl->alpha[static_cast<std::size_t>(i)].index < 0;
}

// The reference points into the nearest list, which the next update() overwrites.
const clDynamicLight::stData& clDynamicLight::getData(const tIndex& i) const
{
    static const stData none{};
    return i < ALPHA_LIGHTS ? m_pimpl->nearest[static_cast<std::size_t>(i)] : none;
}

int clDynamicLight::getIndex(const tIndex& i) const
{
    return i < ALPHA_LIGHTS ? m_pimpl->nearestIndex[static_cast<std::size_t>(i)] : -1;
}

clDynamicLight::stData clDynamicLight::getDataFromIndex(int index) const
{
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < m_pimpl->points.size();
    return inside ? m_pimpl->points[static_cast<std::size_t>(index)] : stData{};
}

int clDynamicLight::getPointCount() const { return static_cast<int>(m_pimpl->points.size()); }
