/*
 * Places five bike models on a ring and draws them in two 3D passes, the chosen bike apart from
 * the rest. The script gives the angle of each place and the offsets of each bike. turn() changes
 * the whole-number places at once and starts a countdown, and update() then moves the angles, the
 * field of view and the matrices towards them frame by frame. The draw calls use the matrices as
 * update() left them, so it has to run after a turn for the picture to change.
 */
#include "seq/clBikeSelect3DModels.h"

#include <cmath>

#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "common/lua/clLuaObject.h"
#include "race/clBikeModel.h"
#include "race/clEffBikeType.h"
#include "seq/util/menu_util.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

constexpr float DEG_TO_RAD = 0.017453292519943295f;
constexpr float PI = 3.14159265f;
constexpr float TWO_PI = 6.2831855f;
// The colours of the selection's models by colour index.
constexpr int MODEL_COLOR[clBikeSelect3DModels::COLOR_NUM] = {0, 2, 3};

// C++'s % keeps the sign, so -1 % 5 is -1; adding 5 and taking the rest again gives place 4.
int Wrap(int place) { return ((place % 5) + 5) % 5; }

// The rotation glRotatef builds about axis 0 (x), 1 (y) or 2 (z), by radians.
clMatrix44f Rotation(int axis, float radians)
{
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    clMatrix44f r = clMatrix44f::identity();
    // The other two axes in cyclic order, which keeps the sense of turning alike for all three.
    // For axis 2 they are 0 and 1, so the cosines land in m[0] and m[5], the sine in m[1] and its
    // negative in m[4].
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    r.m[a * 4 + a] = c;
    r.m[a * 4 + b] = s;
    r.m[b * 4 + a] = -s;
    r.m[b * 4 + b] = c;
    return r;
}

std::unique_ptr<clBikeModel> Model(int bike, int color)
{
    return std::make_unique<clBikeModel>(clEffBikeType(bike).getModelType(), color, true, false, bike, true, false);
}

}  // namespace

clBikeSelect3DModels::clBikeSelect3DModels(int startBike)
    : m_bike(startBike), m_view(0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f)
{
    nsMenuUtil::Setup3DParam(LuaFile, LIGHT_GROUP_0, &m_view, &m_view_matrix);
    // Must come before the loop, which reads each slot's angles from the script's tables.
    readScript_();
    for (int n = 0; n < BIKE_NUM; ++n) {
        m_slots[n].models[0] = Model(n, MODEL_COLOR[0]);
        stSlot& slot = m_slots[n];
        // With startBike 3, bike 3 gets place 0, bike 4 place 1 and bike 0 place 2.
        slot.place = Wrap(n - startBike);
        slot.direction = m_place_direction[slot.place];
        slot.position = m_place_position[slot.place];
    }
    m_fov = m_values[startBike].fov;
    update();
}

clBikeSelect3DModels::~clBikeSelect3DModels() { nsMenuUtil::Clear3DParam(LIGHT_GROUP_0); }

void clBikeSelect3DModels::readScript_()
{
    clLuaObject lua;
    lua.load(LuaFile);
    lua.addOpen(nsMenuUtil::CommonLuaFile);
    if (lua.isFailed()) {
        // The tables then keep the zeros they were declared with.
        return;
    }
    GetLuaFloat<1>(lua, "GetCameraProjection", &m_base_fov);
    GetLuaFloat<3>(lua, "GetLength", m_length);
    GetLuaFloat<3>(lua, "GetOffset", m_offset);
    for (int p = 0; p < BIKE_NUM; ++p) {
        GetLuaFloat<1>(lua, "GetDirection", p, &m_place_direction[p]);
        GetLuaFloat<1>(lua, "GetPosDir", p, &m_place_position[p]);
        // The script's angles are in degrees and everything after this works in radians; the
        // fields of view are left as read.
        m_place_direction[p] *= DEG_TO_RAD;
        m_place_position[p] *= DEG_TO_RAD;
    }
    for (int b = 0; b < BIKE_NUM; ++b) {
        stBikeValues& v = m_values[b];
        GetLuaFloat<1>(lua, "GetBikeProjection", b, &v.fov);
        GetLuaFloat<3>(lua, "GetBikeOffset", b, v.selected);
        GetLuaFloat<3>(lua, "GetBikeOffsetRot", b, v.rotate);
        GetLuaFloat<3>(lua, "GetBikeOffsetNonSelect", b, v.other);
        for (float& angle : v.rotate) {
            angle *= DEG_TO_RAD;
        }
    }
}

// `bike` must be the one that `move` brings to place 0; this is not checked. With move +1 the bike
// in place 1 goes to 0 and the one in 0 goes to 4. A call during a turn restarts the count, and
// the bikes set off from whole places, not from where they were.
void clBikeSelect3DModels::turn(int bike, int move)
{
    m_bike = bike;
    m_counter = TURN_FRAMES;
    m_direction = -move;
    for (stSlot& slot : m_slots) {
        slot.place = Wrap(slot.place - move);
    }
}

void clBikeSelect3DModels::turnSlot_(stSlot& slot, float t) const
{
    // The place the slot came from: m_direction is the negated move, so after move +1 a bike now
    // in place 0 gives Wrap(0 + 1) = 1.
    const int before = Wrap(slot.place - m_direction);
    float delta = m_place_direction[slot.place] - m_place_direction[before];
    float deltaPosition = m_place_position[slot.place] - m_place_position[before];
    // Every bike goes round the same way.
    for (float* d : {&delta, &deltaPosition}) {
        // Takes the long way out of the difference where the angles pass a full circle. From 300
        // to 10 degrees with direction -1, the -290 becomes +70.
        if (m_direction == -1 && *d < 0.0f) {
            *d += TWO_PI;
        } else if (m_direction == 1 && *d > 0.0f) {
            *d -= TWO_PI;
        }
    }
    slot.direction = m_place_direction[before] + delta * t;
    slot.position = m_place_position[before] + deltaPosition * t;
}

void clBikeSelect3DModels::update()
{
    const bool turning = m_counter != 0;
    if (turning) {
        m_counter -= 1;
        // `turning` was taken before the countdown, so the last frame still goes through
        // turnSlot_(). With m_direction 0 the old and new place are then the same, and the slot
        // lands exactly on its place's angle without an added full circle.
        if (m_counter == 0) {
            m_direction = 0;
        }
    }
    // Runs from 1/30 on the first frame of a turn to 1 on the last, and stays 1 at rest.
    const float t = 1.0f - static_cast<float>(m_counter) / static_cast<float>(TURN_FRAMES);
    auto& chosen = m_slots[m_bike].models;
    if (turning) {
        for (stSlot& slot : m_slots) {
            turnSlot_(slot, t);
        }
        for (auto& model : chosen) {
            if (model != nullptr) {
                model->setRiderAction(RIDER_RELEASE);
            }
        }
        // Starts again from the base field of view with each turn: base 40 and a bike's own 46
        // give 43 halfway.
        m_fov = m_base_fov + (m_values[m_bike].fov - m_base_fov) * t;
    } else if (m_decided) {
        for (auto& model : chosen) {
            if (model != nullptr) {
                model->setRiderAction(0);
            }
        }
        m_decided = false;
    }
    for (int n = 0; n < BIKE_NUM; ++n) {
        const clMatrix44f matrix = matrix_(n, t);
        // The colours not shown are placed too, so a change of colour does not make the bike jump.
        for (auto& model : m_slots[n].models) {
            if (model != nullptr) {
                model->m_matrix = matrix;
                model->setupRider();
            }
        }
    }
}

clMatrix44f clBikeSelect3DModels::matrix_(int bike, float t) const
{
    const stSlot& slot = m_slots[bike];
    const stBikeValues& v = m_values[bike];
    float theta[3] = {TILT, slot.direction, 0.0f};
    float place[3];
    float radius[2] = {m_length[0], m_length[2]};
    // Only the arriving bike is blended, from the common tilt and its `other` offset to its own
    // pose. The one it replaces uses `other` from the first frame of the turn.
    if (bike == m_bike) {
        theta[0] = t * v.rotate[0] + (1.0f - t) * TILT;
        theta[1] = slot.direction + t * v.rotate[1];
        theta[2] = t * v.rotate[2];
        // Zero at t = 0 and t = 1 and 15 at t = 0.5, so the bike swings out and is back on the
        // ring when it stops.
        const float swing = SWING * std::sin(t * PI);
        radius[0] += swing;
        radius[1] += swing;
        for (int i = 0; i < 3; ++i) {
            place[i] = (1.0f - t) * v.other[i] + t * v.selected[i] + m_offset[i];
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            place[i] = v.other[i] + m_offset[i];
        }
    }
    clMatrix44f m = clMatrix44f::identity();
    // Elements 12 to 14 are the translation. The ring lies in x and z with a radius for each, so
    // it may be an ellipse.
    m.m[12] = place[0] + radius[0] * std::cos(slot.position);
    m.m[13] = place[1];
    m.m[14] = place[2] + radius[1] * std::sin(slot.position);
    return m * Rotation(2, -theta[2]) * Rotation(1, -theta[1]) * Rotation(0, -theta[0]);
}

void clBikeSelect3DModels::buildColorModels()
{
    for (int n = 0; n < BIKE_NUM; ++n) {
        for (int color = 1; color < COLOR_NUM; ++color) {
            // Only missing models are made, so a repeated call costs little. A new one takes over
            // the colour-0 matrix because it was not there for the last update().
            if (m_slots[n].models[color] == nullptr) {
                m_slots[n].models[color] = Model(n, MODEL_COLOR[color]);
                m_slots[n].models[color]->m_matrix = m_slots[n].models[0]->m_matrix;
                m_slots[n].models[color]->setupRider();
            }
        }
    }
}

template <class tBody>
void clBikeSelect3DModels::pass_(float fov, tBody body)
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    // The viewport and both matrix stacks are saved here and put back at the end, so `body` must
    // leave the stacks as it found them. The shade model and GL_COLOR_MATERIAL are not restored.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glpackMatrixMode(GL_PROJECTION);
    glpackPushMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    // Each pass is laid over the 2D drawn before it as a whole.
    glClear(GL_DEPTH_BUFFER_BIT);
    m_view.setProjection(fov);
    m_view.setupView();
    glpackMultMatrixf(m_view_matrix.m);
    m_view.setFrustum();
    if (clLightControl* lights = clLightControl::getInstance()) {
        lights->selectGroup(LIGHT_GROUP_0);
        lights->setup();
    }
    body();
    // Has to come before the matrices are popped, while the pass's view and projection still hold.
    if (clDrawManager* manager = clDrawManager::getInstance()) {
        manager->drawAlphaMesh();
    }
    glpackMatrixMode(GL_PROJECTION);
    glpackPopMatrix();
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void clBikeSelect3DModels::drawOthers()
{
    pass_(m_base_fov, [this] {
        for (int n = 0; n < BIKE_NUM; ++n) {
            clBikeModel* model = m_slots[n].models[0].get();
            // The chosen bike belongs to drawChosen().
            if (n == m_bike || model->m_bike_object == nullptr) {
                continue;
            }
            glpackPushMatrix();
            glpackMultMatrixf(model->m_matrix.m);
            // Draws the bike object directly instead of through the model's draw(), which leaves
            // the rider out; the model's matrix therefore has to be applied here by hand.
            model->m_bike_object->draw(true, true, 0.0f, 0.0f);
            glpackPopMatrix();
        }
    });
}

void clBikeSelect3DModels::drawChosen()
{
    pass_(m_fov, [this] {
        // The colour index is kept apart from the bike, so after a turn it applies to the new bike
        // in front, whose model in that colour may not be built yet.
        clBikeModel* model = m_slots[m_bike].models[m_color_index].get();
        if (model == nullptr) {
            model = m_slots[m_bike].models[0].get();
        }
        model->draw(true);
    });
}
