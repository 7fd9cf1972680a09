/*
 * Shows one model, with or without a motion, and lets the joystick move the camera, the model or a
 * light. The visible flags of three menus decide who gets the input each turn: the model list, the
 * motion list, the main menu, or controlStep_ when none is open. Picking another model or motion
 * does not swap it in place: the pick goes into l_choice and the sequence restarts, so that the
 * constructor loads it. Model, motion, control and lighting thus survive a restart, while camera,
 * light values and model position start afresh.
 */
#include "debug/clSeqView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "common/draw/clConsole.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/glpack.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clSeqControl.h"
#include "debug/DebugKeys.h"
#include "debug/TestSceneDraw.h"
#include "debug/ViewLists.h"
#include "seq/scene/SceneDraw.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int SPEED_KEY = 0x8;  // joystick button 3
constexpr float FIELD_OF_VIEW = 45.0f;
constexpr float DEAD_ZONE = 0.3f;
constexpr float LOOK_DISTANCE = 40.0f;
constexpr int MENU_X = 0;
constexpr int MENU_Y = 20;
constexpr int LIST_X = 10;
constexpr int LIST_Y = 30;
// The cursor counts rows while a motion's id counts motions, so motion 0 stands on row 2. It must
// follow the rows added ahead of the motions in the constructor.
constexpr int MOTION_ROW_OFFSET = 2;  // "None" and a separator come first
constexpr int NO_MOTION_ID = -1;

// The light ids have to run without a gap, one for each entry of LightRows, because the entry is
// found as id - ID_LIGHT_FIRST. Id 8 gives entry 4, the green of the diffuse colour.
enum emMenuId {
    ID_MODEL_SELECT = 0,
    ID_MOTION_SELECT = 1,
    ID_CONTROL = 2,
    ID_LIGHTING = 3,
    ID_LIGHT_FIRST = 4,
    ID_LIGHT_LAST = 15,
    ID_EXIT = 16,
};

enum emControl { CONTROL_CAMERA = 0, CONTROL_MODEL = 1, CONTROL_LIGHT = 2 };

const char* const ControlList[] = {"CAMERA", "MODEL", "LIGHT"};

struct stSpeed {
    float turn;
    float forward;
    float side;
};
// Slow, middle and fast, stepped through with SPEED_KEY. Each number is the movement per turn at
// full stick deflection; turn is in radians.
constexpr stSpeed Speeds[] = {{0.007f, 0.2f, 0.12f}, {0.02f, 1.0f, 0.5f}, {0.05f, 15.0f, 5.0f}};

// Names one float of clLight by pointer to member, so that one loop and one lookup serve all the
// light spins. Exactly one of scalar and vector is set.
struct stLightRow {
    const char* label;
    float clLight::*scalar;  // null: an element of `vector`
    float (clLight::*vector)[4];
    int element;
};
// The light spins, ids 4 to 15 in order.
const stLightRow LightRows[] = {
    {"  Ambient  : R", nullptr, &clLight::ambient, 0},
    {"  Ambient  : G", nullptr, &clLight::ambient, 1},
    {"  Ambient  : B", nullptr, &clLight::ambient, 2},
    {"  Diffuse  : R", nullptr, &clLight::diffuse, 0},
    {"  Diffuse  : G", nullptr, &clLight::diffuse, 1},
    {"  Diffuse  : B", nullptr, &clLight::diffuse, 2},
    {"  Specular : R", nullptr, &clLight::specular, 0},
    {"  Specular : G", nullptr, &clLight::specular, 1},
    {"  Specular : B", nullptr, &clLight::specular, 2},
    {"  ConstantAttenuation", &clLight::constantAttenuation, nullptr, 0},
    {"  LinearAttenuation", &clLight::linearAttenuation, nullptr, 0},
    {"  QuadraticAttenuation", &clLight::quadraticAttenuation, nullptr, 0},
};

float& LightValue(clLight& light, const stLightRow& row)
{
    return row.scalar != nullptr ? light.*row.scalar : (light.*row.vector)[row.element];
}

clLight StartLight()
{
    clLight light;
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // The last element, 1, makes this a light at a point rather than a direction, so moving it and
    // changing its attenuation have an effect.
    const float position[4] = {0.0f, 20.0f, 0.0f, 1.0f};
    std::memcpy(light.ambient, ambient, sizeof(ambient));
    std::memcpy(light.diffuse, diffuse, sizeof(diffuse));
    std::fill(std::begin(light.specular), std::end(light.specular), 1.0f);
    std::memcpy(light.position, position, sizeof(position));
    return light;
}

void SetIdentity(float* matrix)
{
    for (int i = 0; i < 16; ++i) {
        // In a 4 x 4 matrix stored in a row the diagonal is at 0, 5, 10 and 15, the multiples of
        // 5.
        matrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
}

// Values past the zone are not rescaled: 0.29 gives 0, 0.3 gives 0.3, so movement starts with a
// small jump.
float DeadZone(float value) { return value > -DEAD_ZONE && value < DEAD_ZONE ? 0.0f : value; }

float Axis(int i)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? DeadZone(input->getAxis(i)) : 0.0f;
}

void Restart(enSeqId id)
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->change(id);
    }
}

// Lives as long as the process, and is how a restarted viewer learns what to load. A negative
// model or motion means none.
clSeqView::stChoice l_choice;

}  // namespace

clSeqView::stChoice clSeqView::getChoice() { return l_choice; }

// The constructor uses the numbers as indices into ModelList and MotionList without a check, so
// they must be negative or within those lists.
void clSeqView::setChoice(const stChoice& choice) { l_choice = choice; }

clSeqView::clSeqView()
    : m_view(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, FIELD_OF_VIEW, CLIP_N, CLIP_F), m_light(StartLight())
{
    SetIdentity(m_model_matrix);
    SetIdentity(m_camera);
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->m_use_frame_buffer = false;
    }
    m_main_menu.addButton("Model Select", ID_MODEL_SELECT);
    m_main_menu.addButton("Motion Select", ID_MOTION_SELECT);
    m_main_menu.addSeparater();
    m_main_menu.addList("Control", ID_CONTROL, 3, ControlList, l_choice.control);
    m_main_menu.addSwitch("Lighting", ID_LIGHTING, l_choice.lighting);
    // Ids are given out in table order, and each spin starts at the light's present value.
    for (int i = 0; i < static_cast<int>(std::size(LightRows)); ++i) {
        m_main_menu.addSpinF(LightRows[i].label, ID_LIGHT_FIRST + i, 0.0f, 1.0f, 0.01f,
                             LightValue(m_light, LightRows[i]));
    }
    m_main_menu.addSeparater();
    m_main_menu.addButton("Exit Viewer", ID_EXIT);
    m_main_menu.m_x = MENU_X;
    m_main_menu.m_y = MENU_Y;
    m_main_menu.m_visible = false;
    for (int i = 0; i < MODEL_LIST_COUNT; ++i) {
        m_model_list.addButton(ModelList[i], i);
    }
    m_model_list.m_x = MENU_X;
    m_model_list.m_y = MENU_Y;
    m_motion_list.addButton("None", NO_MOTION_ID);
    m_motion_list.addSeparater();
    for (int i = 0; i < MOTION_LIST_COUNT; ++i) {
        m_motion_list.addButton(MotionList[i], i);
    }
    m_motion_list.m_x = MENU_X;
    m_motion_list.m_y = MENU_Y;
    m_motion_list.m_visible = false;
    // Without a chosen model the model list stays open and is the first thing shown. With one, all
    // three menus are hidden and the viewer starts in controlStep_.
    if (l_choice.model >= 0) {
        m_model_list.setCursor(l_choice.model);
        m_model_list.m_visible = false;
        m_model = std::make_unique<clDrawObject>(ModelList[l_choice.model], true, true, false);
        // A motion is created by the model it plays on, so it is looked at only once a model
        // exists.
        if (l_choice.motion >= 0) {
            m_motion_list.setCursor(l_choice.motion + MOTION_ROW_OFFSET);
            m_motion.reset(m_model->createMotion(MotionList[l_choice.motion], 0.0f, 0.0f));
        }
    }
    m_view.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
}

// Defined here, where the classes of the owned model and motion are complete, as their deletion
// needs.
clSeqView::~clSeqView() = default;

void clSeqView::run(void*)
{
    for (;;) {
        bool stays = true;
        // A list opens over the main menu, which stays visible beneath it, so the lists are asked
        // first. Closing the list with the leave key then falls back to the main menu.
        if (m_model_list.m_visible) {
            stays = updateModelList_();
        } else if (m_motion_list.m_visible) {
            stays = updateMotionList_();
        } else if (m_main_menu.m_visible) {
            stays = updateMainMenu_();
        } else {
            controlStep_();
        }
        // A restart has been asked for. Returning ends the fiber before the readouts could pair
        // the new choice with the model and motion still loaded.
        if (!stays) {
            return;
        }
        handLight_();
        printReadouts_();
        yield();
    }
}

bool clSeqView::updateModelList_()
{
    m_model_list.update();
    if (m_model_list.m_pending_event == clMenu::EVENT_DECIDED) {
        const int row = m_model_list.getCursor();
        if (row != l_choice.model) {
            l_choice.model = row;
            // A motion index chosen for the old model is not carried over to the new one.
            l_choice.motion = -1;
            Restart(SEQ_ID_VIEW);
            return false;
        }
        // Deciding on the model already shown restarts nothing; it brings the camera back to the
        // origin and closes the menus.
        resetCamera_();
        m_main_menu.m_visible = false;
        m_model_list.m_visible = false;
    }
    // Before the first pick there is nothing to look at, so the leave key cannot close the list.
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE) && l_choice.model >= 0) {
        m_model_list.m_visible = false;
    }
    return true;
}

bool clSeqView::updateMotionList_()
{
    m_motion_list.update();
    if (m_motion_list.m_pending_event == clMenu::EVENT_DECIDED) {
        // The id is used and not the row, since "None" and the separator shift the rows.
        const int id = m_motion_list.getId(m_motion_list.getCursor());
        // "None" restarts only to drop a motion that is shown.
        const bool changes = id == NO_MOTION_ID ? l_choice.motion >= 0 : id != l_choice.motion;
        if (changes) {
            l_choice.motion = id;
            Restart(SEQ_ID_VIEW);
            return false;
        }
        resetCamera_();
        m_main_menu.m_visible = false;
        m_motion_list.m_visible = false;
    }
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        m_motion_list.m_visible = false;
    }
    return true;
}

bool clSeqView::updateMainMenu_()
{
    m_main_menu.update();
    const int index = m_main_menu.getCursor();
    const int id = m_main_menu.getId(index);
    if (m_main_menu.m_pending_event == clMenu::EVENT_DECIDED) {
        clMenu* list = id == ID_MODEL_SELECT ? &m_model_list : id == ID_MOTION_SELECT ? &m_motion_list : nullptr;
        if (list != nullptr) {
            // From here the list is set in a little from the main menu, which it would cover at
            // the place the constructor gave it.
            list->m_x = LIST_X;
            list->m_y = LIST_Y;
            list->m_visible = true;
        }
        if (id == ID_EXIT) {
            // Leaving forgets the model and motion as well as the control and lighting settings,
            // so the next visit opens with the model list.
            l_choice = {};
            Restart(SEQ_ID_TOP);
            return false;
        }
    } else if (m_main_menu.m_pending_event == clMenu::EVENT_CHANGED) {
        // The id says what was changed, but the menu hands out values by row, and separators make
        // the two differ: the first light spin has id 4 and stands on row 5.
        applyMenuValue_(id, index);
    }
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        m_main_menu.m_visible = false;
    }
    return true;
}

void clSeqView::applyMenuValue_(int id, int index)
{
    if (id == ID_CONTROL) {
        l_choice.control = m_main_menu.getValue(index);
    } else if (id == ID_LIGHTING) {
        l_choice.lighting = m_main_menu.getValue(index) != 0;
    } else if (id >= ID_LIGHT_FIRST && id <= ID_LIGHT_LAST) {
        LightValue(m_light, LightRows[id - ID_LIGHT_FIRST]) = m_main_menu.getValueF(index);
    }
}

void clSeqView::controlStep_()
{
    if (nsDebugKeys::pressed(nsDebugKeys::LEAVE)) {
        m_main_menu.setCursor(0);
        m_main_menu.m_visible = true;
    }
    if (nsDebugKeys::pressed(SPEED_KEY)) {
        m_speed = (m_speed + 1) % static_cast<int>(std::size(Speeds));
    }
    if (l_choice.control == CONTROL_CAMERA) {
        turnCamera_(Speeds[m_speed].turn * Axis(2));
        // While the decide key is held, axis 1 changes the eye height in place of moving the
        // camera. The height is not scaled by the chosen speed.
        if (nsDebugKeys::held(nsDebugKeys::DECIDE)) {
            m_eye_height += -Axis(1);
        } else {
            move_(m_camera_pos);
        }
    } else if (l_choice.control == CONTROL_MODEL) {
        // Elements 12 to 14 of the matrix are the translation, which move_ can treat like any
        // other point.
        move_(m_model_matrix + 12);
    } else if (l_choice.control == CONTROL_LIGHT && l_choice.lighting) {
        move_(m_light.position);
    }
    // Called from this step alone, so the motion stands still while a menu is open.
    poseModel_();
}

// Moves a point along the camera's own axes, so that a push on the stick goes the same way on the
// screen for camera, model and light. rows pairs each step with its axis: forward is row 2,
// sideways row 0, vertical row 1. With an unturned camera at the middle speed, axis 3 at -1 adds
// 1.0 to z.
void clSeqView::move_(float* point) const
{
    const stSpeed& speed = Speeds[m_speed];
    const float steps[3] = {speed.forward * -Axis(3), speed.side * -Axis(0), speed.side * -Axis(1)};
    const int rows[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            point[k] += steps[i] * m_camera[rows[i] * 4 + k];
        }
    }
}

// camera × R(angle), a turn about the vertical axis.
void clSeqView::turnCamera_(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float turn[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    // Summed up apart from m_camera, whose old values are needed until the last element. A quarter
    // turn (c = 0, s = 1) of the identity takes row 2, the forward axis, from (0, 0, 1) to (-1, 0,
    // 0), while row 1 stays upright.
    float product[16] = {};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                product[i * 4 + j] += m_camera[i * 4 + k] * turn[k * 4 + j];
            }
        }
    }
    std::memcpy(m_camera, product, sizeof(product));
}

void clSeqView::resetCamera_()
{
    SetIdentity(m_camera);
    std::fill(std::begin(m_camera_pos), std::end(m_camera_pos), 0.0f);
    m_eye_height = 0.0f;
}

// A looping motion never poses its end frame: the step that reaches it starts over.
void clSeqView::poseModel_()
{
    if (m_model == nullptr) {
        return;
    }
    // Runs before the matrix is written, so the position set with the stick is the one that stands
    // when the model is drawn.
    m_model->update();
    *m_model->getMatrix() = nsSystem::nsMath::clMatrix44f::from(m_model_matrix);
    if (m_motion == nullptr) {
        return;
    }
    m_motion->shiftFrameToEnd();
    // With a start of 0 and an end of 30, a step to 30 or beyond shows frame 0; what went past the
    // end is not carried over.
    if (m_motion->m_frame >= m_motion->m_end) {
        m_motion->setFrameToStart();
    }
    m_model->setMotion(m_motion.get());
    m_model->effectMotion();
}

// Writes the viewer's light into the current group every turn and switches lights 1 to 3 off, so
// it alone lights the model. The "Lighting" switch acts on the whole group, and light 0 itself
// stays on.
void clSeqView::handLight_() const
{
    clLightControl* lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    const int group = lights->m_group;
    lights->m_light[group][LIGHT_0] = m_light;
    lights->m_light_switch[group][LIGHT_0] = true;
    for (int light = LIGHT_1; light <= LIGHT_3; ++light) {
        lights->m_light_switch[group][light] = false;
    }
    lights->m_group_switch[group] = l_choice.lighting;
}

void clSeqView::printReadouts_() const
{
    if (l_choice.model < 0) {
        return;
    }
    // The readouts take the bottom three lines of the console. Indices count from 0 and are shown
    // against the last one, so a list of 10 runs from 0/9 to 9/9.
    const int last = clConsole::height - 1;
    clConsole::Print(clConsole::ALWAYS_PAGE, 0, last - 2, "Model  : %s(%d/%d)", ModelList[l_choice.model],
                     l_choice.model, MODEL_LIST_COUNT - 1);
    // A motion that was chosen but could not be created also reads "None", and its frame numbers
    // are not touched.
    if (l_choice.motion < 0 || m_motion == nullptr) {
        clConsole::Print(clConsole::ALWAYS_PAGE, 0, last - 1, "Motion : None");
    } else {
        clConsole::Print(clConsole::ALWAYS_PAGE, 0, last - 1, "Motion : %s(%d/%d) %0.2f(%0.2f-%0.2f)",
                         MotionList[l_choice.motion], l_choice.motion, MOTION_LIST_COUNT - 1,
                         static_cast<double>(m_motion->m_frame), static_cast<double>(m_motion->m_start),
                         static_cast<double>(m_motion->m_end));
    }
    clConsole::Print(clConsole::ALWAYS_PAGE, 0, last, "Ctrl:%d Light:%s", m_speed, l_choice.lighting ? "On" : "Off");
}

void clSeqView::draw()
{
    // The menus come after the scene has been flipped to the screen, so they lie on top of it.
    drawScene_();
    m_main_menu.draw();
    m_model_list.draw();
    m_motion_list.draw();
}

void clSeqView::drawScene_()
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame != nullptr) {
        frame->bindMainScreen();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The view sets the projection too: both stacks go back as they were.
    nsSceneDraw::BeginScene();
    m_view.setupView();
    // Row 2 of the camera matrix, the same forward axis that move_ uses.
    const float* forward = m_camera + 8;
    // The eye height is added to the eye but not to the target, so raising it tilts the view down:
    // with a level camera and a height of 5, the view falls 5 units over a distance of 40.
    glupackLookAt(m_camera_pos[0], m_camera_pos[1] + m_eye_height, m_camera_pos[2],
                  m_camera_pos[0] + LOOK_DISTANCE * forward[0], m_camera_pos[1] + LOOK_DISTANCE * forward[1],
                  m_camera_pos[2] + LOOK_DISTANCE * forward[2], 0.0, 1.0, 0.0);
    m_view.setFrustum();
    // GL puts a light's position through the modelview matrix of the moment, so the lights are set
    // up after the camera; otherwise the light would move along with the view.
    if (clLightControl* lights = clLightControl::getInstance()) {
        lights->setup();
    }
    clDrawManager* manager = clDrawManager::getInstance();
    if (manager != nullptr) {
        // Emptied before the model is drawn and drawn after it, so that transparent meshes blend
        // over the finished solid ones and none is left from an earlier frame.
        manager->clrAlphaMesh();
    }
    if (m_model != nullptr) {
        m_model->draw(true, true, 0.0f, 0.0f);
    }
    if (manager != nullptr) {
        manager->drawAlphaMesh();
    }
    nsSceneDraw::PopScene();
    if (frame != nullptr) {
        frame->unbindMainScreen();
        frame->flipMainScreen();
    }
}

void seqView(clFiberManager& manager) { CreateScreen<clSeqView>(manager); }
