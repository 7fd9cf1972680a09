/*
 * Places a bike's lamps at nodes of its model and draws them turned to the camera. The constructor
 * loads the models, looks up the nodes and sets up the head light and the trails. Each `update`
 * then rebuilds the record matrices from the bike's drawn matrix, and `draw` reads the camera from
 * the GL model-view and renders lamps, flares and trails from those records. `m_lamps` is the
 * shared state: the trails are given pointers into it, so `update` has to run before `draw` for
 * both to stand on the bike's current place.
 */
#include "effect/clCarLamp.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "common/shader.h"
#include "effect/clCarHeadLight.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/clEnemyCarLampTail.h"
#include "effect/clPlayerCarLampTail.h"
#include "effect/stCarEffectorParam.h"
#include "race/clBikeModel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr int BIG_SCOOTER = 2;
// Uniform slots of the flare program.
constexpr int FLARE_TEXTURE = 0;
constexpr int FLARE_COLOR = 1;
// The head light in the rider's own view: along the bike's Z axis, back along Y.
constexpr float FIRST_VIEW_AHEAD = 15.0f;
constexpr float FIRST_VIEW_BACK = 10.0f;
// The big scooter's extra tail lamps stand this far in front of their nodes.
constexpr float SCOOTER_LAMP_LIFT = 0.4f;
// A flare lies this much nearer the camera than its lamp.
constexpr double FLARE_PULL = 5.0;
// Weight of the clip-space depth in the flare's roll angle, which is counted in degrees.
constexpr float FLARE_ROLL_DEPTH = 0.4f;
// The records the four trails follow: tail lamp 1, the side lamps, the head lamp.
constexpr int TRAILED_RECORDS[clCarLampTail::TRAILED] = {2, 0, 1, clCarLamp::HEAD_LAMP};

// Reads whatever matrix GL holds at the call, so the camera must already be loaded when `draw`
// runs.
clMatrix44f ModelView()
{
    clMatrix44f view;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    return view;
}

// The view's rotation turned back: a model under it faces the camera.
clMatrix44f Facing(const clMatrix44f& view)
{
    // The transpose of a pure rotation is its inverse, so this holds only while the view carries
    // no scale. The translation stays zero.
    clMatrix44f r = clMatrix44f::identity();
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) {
            r.m[col * 4 + row] = view.m[row * 4 + col];
        }
    }
    return r;
}

clMatrix44f Uniform(float scale)
{
    clMatrix44f s = clMatrix44f::identity();
    s.m[0] = s.m[5] = s.m[10] = scale;
    return s;
}

// Half a turn about the vertical axis.
clMatrix44f HalfTurn()
{
    clMatrix44f half = clMatrix44f::identity();
    half.m[0] = half.m[10] = -1.0f;
    return half;
}

// Replaces the translation outright instead of adding to it; callers that want an offset add it
// themselves.
clMatrix44f Moved(const clMatrix44f& matrix, float x, float y, float z)
{
    clMatrix44f m = matrix;
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// −(camera Z · `axis`), the camera's Z axis taken from the view's third row.
float Against(const clMatrix44f& view, const float* axis)
{
    // Only `axis` is normalised, so a scaled lamp or bike matrix still gives a cosine between -1
    // and 1. The result is 1 when the camera looks along the axis and -1 when it looks straight
    // against it.
    const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    if (length == 0.0f) {
        return 0.0f;
    }
    return -(view.m[2] * axis[0] + view.m[6] * axis[1] + view.m[10] * axis[2]) / length;
}

const clMatrix44f& DrawnMatrix(const clBikeModel& model)
{
    return model.getWipe() != 0 ? model.getCrashMatrix() : model.m_matrix;
}

// One object serves several records, such as the five of a brake group, so its matrix is written
// immediately before each draw.
void DrawAt(clDrawObject& object, const clMatrix44f& matrix, bool queueTranslucent)
{
    *object.getMatrix() = matrix;
    object.draw(queueTranslucent, true, 0.0f, 0.0f);
}

}  // namespace

// The columns follow `emModel`, because the constructor loads them in order and a record's `model`
// indexes the result. A null entry means this bike type has no such model.
const char* const clCarLamp::CarLampModel[BIKE_TYPES][MODELS] = {
    {"ef_nn_nkd_tlamp01.bin", "ef_nn_nkd_tlamp02.bin", "ef_nn_brk_lamp01.bin", "ef_nn_brk_lamp02.bin",
     "ef_nn_nkd_winker02.bin", "ef_nn_nkd_winker01.bin", "ef_nkd_hlight01_ADD.bin", "ef_nn_headlightA01_ADD.bin"},
    {"ef_nn_ssp_tlamp01.bin", nullptr, "ef_nn_brk_lamp01.bin", "ef_nn_brk_lamp02.bin", "ef_nn_ssp_winker01.bin",
     "ef_nn_ssp_winker02.bin", "ef_ssp_hlight01.bin", "ef_nn_headlightA01_ADD.bin"},
    {"ef_nn_bsp_tlamp01.bin", "ef_nn_bsp_tlamp02.bin", "ef_nn_brk_lamp01.bin", "ef_nn_brk_lamp02.bin",
     "ef_nn_bsp_tlamp03.bin", "ef_nn_bsp_tlamp03.bin", "ef_bsp_hlight01.bin", "ef_nn_headlightA01_ADD.bin"},
    {"ef_nn_amp_tlamp01.bin", nullptr, "ef_nn_brk_lamp01.bin", "ef_nn_brk_lamp02.bin", "ef_nn_amp_winker01.bin",
     "ef_nn_amp_winker02.bin", "ef_amp_hlight01_ADD.bin", "ef_nn_headlightA01_ADD.bin"},
    {"ef_nn_smp_tlamp01.bin", "ef_nn_smp_tlamp02.bin", "ef_nn_brk_lamp01.bin", "ef_nn_brk_lamp02.bin",
     "ef_nn_smp_winker01.bin", "ef_nn_smp_winker02.bin", "ef_smp_hlight01_ADD.bin", "ef_nn_headlightA01_ADD.bin"},
};

// The order is fixed by the constants in the header and by `TRAILED_RECORDS`: 0-1 side lamps, 2-3
// tail lamps, 4-8 and 9-13 the brake groups, 14 the lens, 15-20 the flares. Record 14 has no node
// here because `NodeName` takes it from `CarHeadName`.
const clCarLamp::stLampConstruct clCarLamp::LampConstructParam[RECORDS] = {
    {"ef_ch_winker2", MODEL_SIDE_A},     {"ef_ch_winker1", MODEL_SIDE_B},     {"ef_ch_taillight", MODEL_TAIL_1},
    {"ef_ch_taillight", MODEL_TAIL_2},   {"ef_ch_taillight", MODEL_BRAKE_1},  {"ef_ch_taillight1", MODEL_BRAKE_1},
    {"ef_ch_taillight2", MODEL_BRAKE_1}, {"ef_ch_taillight3", MODEL_BRAKE_1}, {"ef_ch_taillight4", MODEL_BRAKE_1},
    {"ef_ch_taillight", MODEL_BRAKE_2},  {"ef_ch_taillight1", MODEL_BRAKE_2}, {"ef_ch_taillight2", MODEL_BRAKE_2},
    {"ef_ch_taillight3", MODEL_BRAKE_2}, {"ef_ch_taillight4", MODEL_BRAKE_2}, {nullptr, MODEL_HEAD_LENS},
    {"ef_ch_headlight", MODEL_FLARE},    {"ef_ch_headlight1", MODEL_FLARE},   {"ef_ch_headlight2", MODEL_FLARE},
    {"ef_ch_headlight3", MODEL_FLARE},   {"ef_ch_headlight4", MODEL_FLARE},   {"ef_ch_headlight5", MODEL_FLARE},
};

const char* const clCarLamp::CarHeadName[BIKE_TYPES] = {"ef_ch_headlight", "ef_ch_headlight1", "ef_ch_headlight5",
                                                        "ef_ch_headlight", "ef_ch_headlight"};

// Column j belongs to record FLARE_FIRST + j, and a zero leaves that flare out. Row 2 thus shows
// flares at headlight nodes 1, 3 and 5 only.
const float clCarLamp::CarHeadScale[BIKE_TYPES][FLARES] = {
    {1, 0, 0, 0, 0, 0}, {0, 0, 0.6f, 0, 0.6f, 0}, {0, 0.5f, 0, 0.5f, 0, 0.7f},
    {1, 0, 0, 0, 0, 0}, {0.8f, 0, 0, 0, 0, 0},
};
const float clCarLamp::CarHeadAlpha[BIKE_TYPES][FLARES] = {
    {1, 0, 0, 0, 0, 0}, {0, 0, 0.8f, 0, 0.8f, 0}, {0, 0.5f, 0, 0.5f, 0, 0.8f}, {1, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0},
};
// Both brake groups use the same five columns. A zero here does not skip the lamp, it shrinks it
// to nothing.
const float clCarLamp::CarBrakeScale[BIKE_TYPES][BRAKE_GROUP] = {
    {1, 0, 0, 0, 0}, {0.6f, 0, 0, 0, 0}, {0, 0.7f, 0.5f, 0.7f, 0.5f}, {1, 0, 0, 0, 0}, {0.8f, 0, 0, 0, 0},
};
// Distance the brake lamps are shifted along their node's Z axis; only type 3 has one.
const float clCarLamp::CorrectBrakeLamp[BIKE_TYPES] = {0, 0, 0, 0.8f, 0};

const char* clCarLamp::NodeName(int bike, int record)
{
    if (record == HEAD_LAMP) {
        return CarHeadName[bike];
    }
    // The big scooter's two tail records share a numbered node, so the trail that follows record 2
    // starts there too.
    if (bike == BIG_SCOOTER && (record == 2 || record == 3)) {
        return "ef_ch_taillight1";
    }
    return LampConstructParam[record].node;
}

// A linear ramp from 0 at h = -0.1 to 1 at h = 0.1, so the glow does not pop as the camera passes
// the bike's side: h = -0.05 gives 0.25 and h = 0 gives 0.5.
float clCarLamp::RearVisibility(float h) { return h > 0.1f ? 1.0f : std::clamp((h + 0.1f) * 5.0f, 0.0f, 1.0f); }

// Keeps a pointer to `param`, which must outlive the lamp.
clCarLamp::clCarLamp(const stCarEffectorParam& param) : m_param(&param)
{
    const int bike = bike_();
    for (const char* file : CarLampModel[bike]) {
        // A missing model still takes its slot, otherwise the later indices would no longer match
        // `emModel`.
        m_objects.push_back(file != nullptr ? std::make_unique<clDrawObject>(file, false, false, false) : nullptr);
    }
    // Without a shader manager `m_shader` stays null and `drawFlares_` draws nothing.
    if (clShaderManager::getInstance() != nullptr) {
        m_shader = std::make_unique<clShader>(SHADER_MODULATE_COLOR);
    }
    for (int r = 0; r < RECORDS; ++r) {
        // Brake lamps start dark until `setBrake(true)`. Records 0 to 2 start dark as well but are
        // still placed, since trails follow their matrices.
        const bool lit = r == 3 || r >= HEAD_LAMP;
        m_lamps[static_cast<std::size_t>(r)] = {clMatrix44f::identity(), LampConstructParam[r].model, lit};
    }
    std::array<const clMatrix44f*, clCarLampTail::TRAILED> trailed{};
    std::vector<clDrawObject*> trailModels;
    for (std::size_t i = 0; i < trailed.size(); ++i) {
        const stLamp& lamp = m_lamps[static_cast<std::size_t>(TRAILED_RECORDS[i])];
        // The address stays valid for the lamp's whole life: `m_lamps` is a fixed array and the
        // class cannot be copied.
        trailed[i] = &lamp.matrix;
        // The four trailed models have a file in every row of `CarLampModel`, so none of these
        // pointers is null. `m_objects` keeps the ownership.
        trailModels.push_back(m_objects[static_cast<std::size_t>(lamp.model)].get());
    }
    if (param.owner != stCarEffectorParam::OWNER_PLAYER) {
        m_lamp_tail = std::make_unique<clEnemyCarLampTail>(param, trailed);
    } else {
        m_lamp_tail = std::make_unique<clPlayerCarLampTail>(param, trailed);
    }
    // The light stays null without an effect manager or when the manager's list is full, so each
    // use of `m_head_light` checks it first.
    if (const clEffectManager* effects = clEffectManager::getInstance(); effects && effects->m_head_lights) {
        m_head_light.reset(effects->m_head_lights->createLight(param.owner == stCarEffectorParam::OWNER_PLAYER, bike));
    }
    m_lamp_tail->init(trailModels);
    const clDrawObject* body = param.model != nullptr ? param.model->m_bike_object.get() : nullptr;
    for (int r = 0; r < RECORDS && body != nullptr; ++r) {
        // Nodes are looked up only here, so they belong to the body the model had at construction.
        // Without a body all of them stay null and no lamp is placed or drawn.
        m_nodes[static_cast<std::size_t>(r)] = body->getNamedNode2(NodeName(bike, r));
    }
}

clCarLamp::clCarLamp() = default;

// Members are destroyed in reverse order of declaration, so the trails go before the matrices and
// models they were given. The destructor stands here because the header only forward-declares the
// owned types.
clCarLamp::~clCarLamp() = default;

// The clamp keeps every table index in range: a type of 7 reads row 4. `m_param` must not be null,
// which `update` and `draw` check before coming here.
int clCarLamp::bike_() const { return std::clamp(static_cast<int>(m_param->bikeType), 0, BIKE_TYPES - 1); }

void clCarLamp::setBrake(bool brake)
{
    if (brake == m_brake) {
        return;
    }
    m_brake = brake;
    // The two groups lie back to back, so one loop covers records 4 to 13.
    for (int r = BRAKE_FIRST; r < BRAKE_FIRST + 2 * BRAKE_GROUP; ++r) {
        m_lamps[static_cast<std::size_t>(r)].draw = brake;
    }
}

void clCarLamp::setDrawFlag(bool draw)
{
    // Only drawing stops; `update` goes on placing the hidden lamps, so they are in the right
    // place when shown again.
    m_draw = draw;
    if (m_lamp_tail) {
        m_lamp_tail->setDrawFlag(draw);
    }
    if (m_head_light) {
        m_head_light->m_draw = draw;
    }
}

void clCarLamp::setRoll(float roll)
{
    if (m_head_light) {
        m_head_light->m_roll = roll;
    }
}

void clCarLamp::setUseScalingBrake(bool use)
{
    if (m_lamp_tail) {
        m_lamp_tail->setUseScalingBrake(use);
    }
}

void clCarLamp::update()
{
    if (m_param == nullptr || m_param->model == nullptr) {
        return;
    }
    const clBikeModel& model = *m_param->model;
    const clMatrix44f& drawn = DrawnMatrix(model);
    // A quarter of the handlebar's steering turns the head lamp with it.
    const int bike = bike_();
    // For the other types, or when the node is missing, `bar` is null and the head lamp stays
    // fixed to the body.
    const clMatrix44f* bar = (bike == 0 || bike == 3 || bike == 4) && model.m_bike_object
                                 ? model.m_bike_object->getMatrix2("pg_handle")
                                 : nullptr;
    clMatrix44f handle = clMatrix44f::identity();
    if (bar != nullptr) {
        // The bar's yaw is read from its Z axis: a bar turned by 40° gives an angle of -10° about
        // the vertical.
        const float angle = -0.25f * std::atan2(bar->m[8], bar->m[10]);
        handle.m[0] = handle.m[10] = std::cos(angle);
        handle.m[8] = std::sin(angle);
        handle.m[2] = -handle.m[8];
    }
    // The order matters: the brake step reads the node axes that `placeRecords_` has just written
    // and then overwrites them, and the head light copies the finished lens record.
    placeRecords_(drawn, bar != nullptr ? &handle : nullptr);
    placeBrakeLamps_();
    placeHeadLight_(drawn, bar != nullptr ? &handle : nullptr);
}

void clCarLamp::placeRecords_(const clMatrix44f& model, const clMatrix44f* handle)
{
    for (int r = 0; r < RECORDS; ++r) {
        const clDrawNode* node = m_nodes[static_cast<std::size_t>(r)];
        if (node == nullptr) {
            continue;
        }
        clMatrix44f local;
        node->getModelMatrix(local);
        if (r >= HEAD_LAMP && handle != nullptr) {
            // The left factor swings the node's position about the bike's vertical axis, the right
            // one turns the node's own axes.
            local = *handle * local * *handle;
        }
        m_lamps[static_cast<std::size_t>(r)].matrix = model * local;
    }
}

// Brake lamps keep only their place and size: they are turned to the camera when drawn.
void clCarLamp::placeBrakeLamps_()
{
    const int bike = bike_();
    for (int r = BRAKE_FIRST; r < BRAKE_FIRST + 2 * BRAKE_GROUP; ++r) {
        if (m_nodes[static_cast<std::size_t>(r)] == nullptr) {
            continue;
        }
        clMatrix44f& m = m_lamps[static_cast<std::size_t>(r)].matrix;
        const float correct = CorrectBrakeLamp[bike];
        // The modulo maps both groups to the same column: record 11 gives (11 - 4) % 5 = 2.
        // Afterwards `m[0]` holds the lamp's scale, which `brakeMatrix` reads back.
        const clMatrix44f placed =
            Moved(Uniform(CarBrakeScale[bike][(r - BRAKE_FIRST) % BRAKE_GROUP]), m.m[12] + correct * m.m[8],
                  m.m[13] + correct * m.m[9], m.m[14] + correct * m.m[10]);
        m = placed;
    }
}

void clCarLamp::placeHeadLight_(const clMatrix44f& model, const clMatrix44f* handle)
{
    if (!m_head_light) {
        return;
    }
    if (m_first_view) {
        const clMatrix44f& m = model;
        // Follows the bike itself, not the lamp node. Of the Y axis only the x and z parts are
        // used, so an upright bike gets no backward shift and a leaning one is shifted sideways.
        m_head_light->m_pose = Moved(
            handle != nullptr ? model * *handle : model, m.m[12] + FIRST_VIEW_AHEAD * m.m[8] - FIRST_VIEW_BACK * m.m[4],
            m.m[13] + FIRST_VIEW_AHEAD * m.m[9], m.m[14] + FIRST_VIEW_AHEAD * m.m[10] - FIRST_VIEW_BACK * m.m[6]);
    } else {
        m_head_light->m_pose = m_lamps[HEAD_LAMP].matrix;
    }
    // The pose must be set before this call, so that the light works from this frame's place.
    m_head_light->update();
}

clMatrix44f clCarLamp::brakeMatrix(int record, float visibility) const
{
    // Valid only for brake records, whose `m[0]` is a plain scale. Visibility shrinks the glow
    // instead of fading it: scale 0.7 at visibility 0.5 is drawn at 0.35. `m_facing` comes from
    // the last `draw` and is the identity before the first.
    const clMatrix44f& placed = m_lamps[static_cast<std::size_t>(record)].matrix;
    // Half a turn about the vertical, then facing the camera.
    const clMatrix44f b = m_facing * HalfTurn() * Uniform(placed.m[0] * visibility);
    return Moved(b, placed.m[12], placed.m[13], placed.m[14]);
}

void clCarLamp::draw()
{
    if (m_param == nullptr || m_param->model == nullptr || !m_draw) {
        return;
    }
    const clMatrix44f view = ModelView();
    // Set before anything is drawn, because the scooter lamps and `brakeMatrix` both use it.
    m_facing = Facing(view);
    const clMatrix44f& drawn = DrawnMatrix(*m_param->model);
    if (bike_() == BIG_SCOOTER) {
        faceScooterLamps_(drawn);
    }
    drawLamps_(RearVisibility(Against(view, &drawn.m[8])));
    drawFlares_();
    // The trails come last, after `faceScooterLamps_` may have rewritten records 0 and 1, which
    // two of them follow.
    m_lamp_tail->update();
    m_lamp_tail->draw();
}

// The big scooter's two extra tail lamps face the camera in front of the side lamps'
// nodes.
void clCarLamp::faceScooterLamps_(const clMatrix44f& model)
{
    const clMatrix44f lift = Moved(clMatrix44f::identity(), 0.0f, 0.0f, SCOOTER_LAMP_LIFT);
    // The lift is turned with the view, so the translation of `placed` is an offset of 0.4 towards
    // the camera.
    const clMatrix44f placed = m_facing * lift * HalfTurn();
    for (int r = 0; r < 2; ++r) {
        const clDrawNode* node = m_nodes[static_cast<std::size_t>(r)];
        if (node == nullptr) {
            continue;
        }
        clMatrix44f local;
        node->getModelMatrix(local);
        // Starts again from the node rather than from the stored record, so drawing twice without
        // an `update` does not add the lift twice.
        const clMatrix44f at = model * local;
        m_lamps[static_cast<std::size_t>(r)].matrix =
            Moved(placed, at.m[12] + placed.m[12], at.m[13] + placed.m[13], at.m[14] + placed.m[14]);
    }
}

void clCarLamp::drawLamps_(float rearVisibility)
{
    for (int r = 0; r < RECORDS; ++r) {
        const stLamp& lamp = m_lamps[static_cast<std::size_t>(r)];
        clDrawObject* object = m_objects[static_cast<std::size_t>(lamp.model)].get();
        if (m_nodes[static_cast<std::size_t>(r)] == nullptr || object == nullptr || !lamp.draw) {
            continue;
        }
        switch (lamp.model) {
        case MODEL_BRAKE_1:
            DrawAt(*object, brakeMatrix(r, rearVisibility), true);
            break;
        case MODEL_BRAKE_2:
            // This group keeps its full size from every side; only the first one depends on the
            // camera's position.
            DrawAt(*object, brakeMatrix(r, 1.0f), true);
            break;
        case MODEL_HEAD_LENS:
            DrawAt(*object, lamp.matrix, false);
            break;
        // Flares need their own shader and fade, so `drawFlares_` handles them after this loop.
        case MODEL_FLARE:
            break;
        default:
            DrawAt(*object, lamp.matrix, true);
            break;
        }
    }
}

void clCarLamp::drawFlares_()
{
    clDrawObject* flare = m_objects[MODEL_FLARE].get();
    if (flare == nullptr || !m_shader) {
        return;
    }
    const int bike = bike_();
    const float ownerScale = m_param->owner == stCarEffectorParam::OWNER_SCENE ? SCENE_FLARE_SCALE : 1.0f;
    m_shader->bind();
    m_shader->setUniform1i(FLARE_TEXTURE, 0);
    for (int j = 0; j < FLARES; ++j) {
        const stLamp& lamp = m_lamps[static_cast<std::size_t>(FLARE_FIRST + j)];
        const float scale = CarHeadScale[bike][j] * ownerScale;
        const float alpha = CarHeadAlpha[bike][j];
        if (m_nodes[static_cast<std::size_t>(FLARE_FIRST + j)] == nullptr || !lamp.draw || scale <= 0.0f ||
            alpha <= 0.0f) {
            continue;
        }
        float fade = 0.0f;
        const clMatrix44f matrix = GetHeadLightMatrix(lamp.matrix, scale, &fade);
        // One fade is shared by all the bike's flares. It jumps up at once but falls by at most
        // one step for each flare handled, never below the current value: from 1.0 with `fade` 0
        // it goes to 0.95.
        m_flare_fade = fade > m_flare_fade ? fade : std::max(fade, m_flare_fade - FLARE_FADE_STEP);
        if (m_flare_fade > 0.0f) {
            m_shader->setUniform4f(FLARE_COLOR, 1.0f, 1.0f, 1.0f, alpha * m_flare_fade);
            DrawAt(*flare, matrix, false);
        }
    }
    m_shader->unbind();
}

clMatrix44f GetHeadLightMatrix(const clMatrix44f& lamp, float scale, float* fade)
{
    const clMatrix44f view = ModelView();
    clMatrix44f projection;
    glpackGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const float h = Against(view, &lamp.m[8]);
    // The mirror image of `RearVisibility`: full when the camera looks against the lamp's axis,
    // 0.5 side on, and nothing from h = 0.1 upwards.
    const float facing = h < -0.1f ? 1.0f : std::clamp((0.1f - h) * 5.0f, 0.0f, 1.0f);
    // Kept on the screen where the lamp is, pulled nearer by the depth of 5 units.
    GLdouble mv[16];
    GLdouble pr[16];
    GLint viewport[4];
    glpackGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glpackGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double position[3] = {lamp.m[12], lamp.m[13], lamp.m[14]};
    double near[3];
    double far[3];
    // The camera's Z axis points back towards the viewer, so subtracting it gives a point 5 units
    // farther away. It serves only to measure the depth step.
    const double back[3] = {position[0] - FLARE_PULL * view.m[2], position[1] - FLARE_PULL * view.m[6],
                            position[2] - FLARE_PULL * view.m[10]};
    if (gluProject(position[0], position[1], position[2], mv, pr, viewport, &near[0], &near[1], &near[2]) == GL_TRUE &&
        gluProject(back[0], back[1], back[2], mv, pr, viewport, &far[0], &far[1], &far[2]) == GL_TRUE) {
        double moved[3];
        // Window x and y are kept and the depth step is taken towards the viewer: depths 0.990 and
        // 0.992 give 0.988. If one of the projections fails, the flare stays at the lamp itself.
        if (gluUnProject(near[0], near[1], near[2] - (far[2] - near[2]), mv, pr, viewport, &moved[0], &moved[1],
                         &moved[2]) == GL_TRUE) {
            std::copy(moved, moved + 3, position);
        }
    }
    // The lamp's origin in clip space rolls the flare.
    const clMatrix44f clip = projection * view * Moved(clMatrix44f::identity(), lamp.m[12], lamp.m[13], lamp.m[14]);
    const float x = clip.m[12];
    const float y = clip.m[13];
    const float z = clip.m[14];
    // The sum is an angle in degrees: x = 10 and z = 50 give 30°. The flare therefore turns
    // gradually as the lamp moves across the view or in depth.
    const float roll = (x + FLARE_ROLL_DEPTH * z) * 3.14159265f / 180.0f;
    clMatrix44f rolled = Uniform(facing * scale);
    rolled.m[0] = std::cos(roll) * facing * scale;
    rolled.m[1] = std::sin(roll) * facing * scale;
    rolled.m[4] = -std::sin(roll) * facing * scale;
    rolled.m[5] = std::cos(roll) * facing * scale;
    // The roll is applied before the turn to the camera, so the flare spins in the plane of the
    // screen.
    const clMatrix44f placed = Facing(view) * rolled;
    if (fade != nullptr) {
        const bool off = z < 0.0f || std::fabs(x / z) > 1.0f || std::fabs(y / z) > 1.0f;
        *fade = off ? 0.0f : facing;
    }
    return Moved(placed, static_cast<float>(position[0]), static_cast<float>(position[1]),
                 static_cast<float>(position[2]));
}
