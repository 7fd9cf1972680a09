/*
 * Lets a developer fly through a course and edit its lights. run reads the keys in flying or menu
 * mode and edits working copies of the lights, ambient colour and contrast; yield copies them into
 * the light set and the screen effect, and draw shows the result. The menu only requests another
 * course; draw carries it out through reset_, which rebuilds the map, light set and menu. The
 * working lights and the light set's list share their indices, and each light also has a menu row,
 * so adding or deleting one must keep all three in step.
 */
#include "debug/clSeqDebugDelganoMapViewer.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/draw/DebugDraw.h"
#include "common/draw/clDrawManager.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/ScreenSize.h"
#include "common/gl/clLightControl.h"
#include "common/gl/clMMVIEW.h"
#include "common/gl/glpack.h"
#include "common/io/clInputDevice.h"
#include "common/seq/clSeqControl.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteFont.h"
#include "common/system/clLog.h"
#include "debug/DebugKeys.h"
#include "debug/clMenu.h"
#include "effect/clEffectManager.h"
#include "effect/clScreenEffect.h"
#include "race/clWorkSpace.h"
#include "race/map/clMap.h"
#include "race/map/clMapLight.h"
#include "seq/util/ScreenFactory.h"
#include "seq/util/nsSeqUtil.h"

namespace {

const char* const MoveTypeList[] = {"Camera & Light", "Camera", "Light"};
constexpr int MOVE_CAMERA_AND_LIGHT = 0;
constexpr int MOVE_CAMERA = 1;
constexpr int MOVE_LIGHT = 2;
constexpr int MOVE_TYPES = 3;

constexpr int MENU_BIT = 0x100;
constexpr int MOVE_TYPE_BIT = 0x1;
constexpr int NEXT_LIGHT_BIT = 0x80;
constexpr int PREVIOUS_LIGHT_BIT = 0x40;
constexpr int SPEED_BIT = 0x8;
constexpr int HEIGHT_BIT = 0x2;
constexpr int END_BIT = 0x20;

constexpr float FIELD_OF_VIEW = 45.0f;
constexpr float CLIP_N = 1.0f;
constexpr float CLIP_F = 80000.0f;
constexpr float LOOK_DISTANCE = 100.0f;
constexpr float DEAD_ZONE = 0.3f;
constexpr float NEW_LIGHT_RATE = 0.9f;
constexpr float CROSS_HALF = 10.0f;
constexpr int SPEED_LEVELS = 3;
constexpr float SPEED_FORWARD[SPEED_LEVELS] = {0.2f, 1.0f, 15.0f};
constexpr float SPEED_SIDE[SPEED_LEVELS] = {0.12f, 0.5f, 5.0f};
constexpr float SPEED_TURN[SPEED_LEVELS] = {0.007f, 0.02f, 0.05f};

// The menu rows that show the selected light's colour and rate.
constexpr int ROW_LIGHT_VALUES = 8;
// Ids say what a row does, while ROW_LIGHT_VALUES is a position in the menu, so inserting a row
// changes the position but not the ids.
constexpr int ID_CONTRAST = 2;
constexpr int ID_AMBIENT = 3;
constexpr int ID_LIGHT_VALUES = 6;

constexpr unsigned MAP_UPDATE_ALL = 0x3F;
constexpr int SCREEN_EFFECT_UPDATE_ALL = 0x1F;
constexpr int SCREEN_EFFECT_LAST_PASS = 8;

// Values inside the zone become 0 and the others pass unscaled: 0.2 gives 0, while 0.3 stays 0.3,
// so movement starts with a small jump.
float DeadZone(float v) { return v > -DEAD_ZONE && v < DEAD_ZONE ? 0.0f : v; }

float Axis(int i)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getAxis(i) : 0.0f;
}

// Makes the effect singletons a course draws with; null where one already existed.
template <class T, class... tArgs>
std::unique_ptr<T> MadeWhenMissing(tArgs&&... args)
{
    // The viewer owns only an instance made here. One that already existed stays with its owner,
    // which is why the code below reaches the effects through getInstance and not through these
    // pointers.
    return T::getInstance() == nullptr ? std::make_unique<T>(std::forward<tArgs>(args)...) : nullptr;
}

void DrawText(const std::string& text, int anchor, float x, float y)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    clSpriteFont font(frame != nullptr ? frame->getSpriteManager() : nullptr);
    font.setDatrums(anchor);
    font.setPosition(x, y);
    font.setString(text);
    font.draw();
}

}  // namespace

struct clSeqDebugDelganoMapViewer::stPimpl {
    // Written by the menu; when it differs from loadedCourse, draw resets the viewer.
    int requestedCourse = 0;
    int loadedCourse = 0;
    std::unique_ptr<clMap> map;
    std::unique_ptr<clMMVIEW> view;
    int speedLevel = 0;
    // Three axes in rows of four: row 0 sideways, row 1 up, row 2 the viewing direction. The place
    // is kept apart in position. Looking along +z with y up puts +x on the left, so row 0 points
    // left, which is why move negates the sideways stick.
    std::array<float, 16> camera{};
    float position[3] = {};
    float lookAt[3] = {};
    // Raises only the eye, not the point looked at, so it tilts the view too: with a level view,
    // 100 up at a look distance of 100 looks down at 45 degrees.
    float eyeHeight = 0.0f;
    std::unique_ptr<clMenu> menu;
    // Number for the next light. It only counts up until the next reset, so a deleted light's
    // number, and the menu id made from it, is not given out again.
    int lightCounter = 0;
    float contrast = 0.0f;
    float ambient[3] = {};
    // Same order and length as lightSet->m_list, because one index is used for both.
    std::vector<stLightData> lights;
    int mode = 0;  // 0 flying, 1 menu
    int moveType = MOVE_CAMERA;
    // Index into lights, not a light's number; -1 when none is selected.
    int selected = -1;
    // Window position and depth of the selected light as last drawn; drawLights_ uses it to carry
    // the light along with the camera.
    double window[3] = {};
    // Set when another light is selected, made or deleted. The window position then belongs to the
    // former selection and must not be applied to the new one.
    bool changed = true;
    std::unique_ptr<clMapLight> lightSet;
    std::unique_ptr<clEffectManager> effects;
    std::unique_ptr<clScreenEffect> screenEffect;

    const float* axis(int row) const { return &camera[static_cast<std::size_t>(4 * row)]; }
    // p moved by the stick: forward, sideways and up at the speed level.
    void move(float* p) const
    {
        // Distances are per turn: at speed level 2, axis 3 at -1 gives 15 * 1 = 15 units along the
        // viewing direction.
        const float f = SPEED_FORWARD[speedLevel] * DeadZone(-Axis(3));
        const float s0 = SPEED_SIDE[speedLevel] * DeadZone(-Axis(0));
        const float s1 = SPEED_SIDE[speedLevel] * DeadZone(-Axis(1));
        for (int i = 0; i < 3; ++i) {
            p[i] += f * axis(2)[i];
            p[i] += s0 * axis(0)[i];
            p[i] += s1 * axis(1)[i];
        }
    }
    void turn(float a)
    {
        // Rotates each row about the world's y axis, so the up axis stays upright. From the start
        // position the viewing direction (0, 0, 1) becomes (-sin a, 0, cos a), so a positive angle
        // turns the view to the right.
        const float r[3][3] = {{std::cos(a), 0.0f, std::sin(a)}, {0.0f, 1.0f, 0.0f}, {-std::sin(a), 0.0f, std::cos(a)}};
        // The sums go into a copy because all three of a row's results need its old values.
        std::array<float, 16> turned = camera;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 3; ++j) {
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k) {
                    sum += camera[static_cast<std::size_t>(4 * i + k)] * r[k][j];
                }
                turned[static_cast<std::size_t>(4 * i + j)] = sum;
            }
        }
        camera = turned;
    }
    // Points into the vector, so it must not be kept across adding or deleting a light.
    stLightData* selectedLight() { return selected >= 0 ? &lights[static_cast<std::size_t>(selected)] : nullptr; }
};

clSeqDebugDelganoMapViewer::clSeqDebugDelganoMapViewer() : m_pimpl(std::make_unique<stPimpl>())
{
    if (clSeqControl* control = clSeqControl::getInstance()) {
        control->m_use_frame_buffer = true;
    }
    m_pimpl->view = std::make_unique<clMMVIEW>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, FIELD_OF_VIEW, CLIP_N, CLIP_F);
    reset_(0, false);
    m_pimpl->changed = true;
}

clSeqDebugDelganoMapViewer::~clSeqDebugDelganoMapViewer()
{
    // The effects go first, while the map and the light set still exist.
    m_pimpl->screenEffect.reset();
    m_pimpl->effects.reset();
}

int clSeqDebugDelganoMapViewer::getLoadedCourse() const { return m_pimpl->loadedCourse; }
int clSeqDebugDelganoMapViewer::getSelected() const { return m_pimpl->selected; }
int clSeqDebugDelganoMapViewer::getLightCount() const { return static_cast<int>(m_pimpl->lights.size()); }
// The index is not checked; it must be from 0 to getLightCount() - 1.
const clSeqDebugDelganoMapViewer::stLightData& clSeqDebugDelganoMapViewer::getLight(int index) const
{
    return m_pimpl->lights[static_cast<std::size_t>(index)];
}
const float* clSeqDebugDelganoMapViewer::getLookAt() const { return m_pimpl->lookAt; }
const clMapLight& clSeqDebugDelganoMapViewer::getLightSet() const { return *m_pimpl->lightSet; }
const clMenu& clSeqDebugDelganoMapViewer::getMenu() const { return *m_pimpl->menu; }
bool clSeqDebugDelganoMapViewer::isMenuMode() const { return m_pimpl->mode == 1; }

void clSeqDebugDelganoMapViewer::reset_(int course, bool attract)
{
    stPimpl& p = *m_pimpl;
    if (course == ATTRACT_COURSE) {
        // The attract entry is course 0 with the attract light set. The inner call leaves
        // loadedCourse at 0, so it has to be set again afterwards; otherwise it would differ from
        // the requested course and draw would reset on every frame.
        reset_(0, true);
        p.loadedCourse = ATTRACT_COURSE;
        return;
    }
    const int c = std::clamp(course, 0, clEffCourseType::NUM - 1);
    if (clWorkSpace* work = clWorkSpace::getInstance()) {
        work->setCourse(c);
    }
    // The old manager must be gone before the check for an existing one. Otherwise MadeWhenMissing
    // would find it and return null, and the assignment would then destroy it with nothing in its
    // place.
    p.effects.reset();
    p.effects = MadeWhenMissing<clEffectManager>(clEffCourseType(c), true);
    // Unlike the effect manager, the screen effect is kept across courses and only initialised
    // again below.
    if (p.screenEffect == nullptr) {
        p.screenEffect = MadeWhenMissing<clScreenEffect>();
    }
    if (clScreenEffect* screen = clScreenEffect::getInstance()) {
        screen->init(c, attract);
    }
    // Keeps the number as asked for, not the clamped one, so that the comparison in draw finds
    // them equal.
    p.loadedCourse = course;
    p.map = std::make_unique<clMap>(c, false);
    p.lightSet = std::make_unique<clMapLight>(c, attract);
    // Back to the origin with unturned axes, looking along +z.
    p.camera = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::fill(std::begin(p.position), std::end(p.position), 0.0f);
    p.eyeHeight = 0.0f;
    nsSeqUtil::SetupRaceLighting(c);
    p.lights.clear();
    p.selected = -1;
    p.lightCounter = 0;
    p.menu = std::make_unique<clMenu>(nullptr);
    clMenu& menu = *p.menu;
    menu.addSpinButton("Course", ID_COURSE, 0, ATTRACT_COURSE, 0);
    menu.addButton("Save", ID_SAVE);
    menu.addSeparater();
    const clScreenEffect* screen = clScreenEffect::getInstance();
    menu.addSpinF("Contrast", ID_CONTRAST, 0.0f, 3.0f, 0.02f, screen != nullptr ? screen->getContrast() : 0.0f);
    const char* const ambientLabels[] = {"Ambient : R", "Ambient : G", "Ambient : B"};
    for (int i = 0; i < 3; ++i) {
        menu.addSpinF(ambientLabels[i], ID_AMBIENT + i, 0.0f, 1.0f, 0.01f, p.lightSet->m_ambient[i]);
        p.ambient[i] = p.lightSet->m_ambient[i];
    }
    menu.addSeparater();
    // The first of these has to land on ROW_LIGHT_VALUES. Counting separators: course 0, save 1,
    // separator 2, contrast 3, ambient 4 to 6, separator 7, then red at 8. A row added above them
    // means changing that constant, or showSelectedInMenu_ writes into the wrong rows.
    const char* const lightLabels[] = {"Color : R", "Color : G", "Color : B", "Rate"};
    for (int i = 0; i < 4; ++i) {
        menu.addSpinF(lightLabels[i], ID_LIGHT_VALUES + i, 0.0f, 1.0f, 0.01f, 1.0f);
    }
    menu.addSeparater();
    menu.addButton("Add Light", ID_ADD_LIGHT);
    menu.addButton("Delete Light", ID_DELETE_LIGHT);
    menu.addSeparater();
    menu.m_x = 0;
    menu.m_y = 20;
    menu.setCursor(0);
    p.contrast = screen != nullptr ? screen->getContrast() : 0.0f;
    for (const clMapLight::stLight& light : p.lightSet->m_list) {
        // createLight_ leaves the light set's list alone, so the loop may call it while walking
        // that list. Its default values are replaced below, and the last light ends up selected;
        // with an empty list, selected stays -1.
        createLight_();
        stLightData& made = p.lights.back();
        std::copy(std::begin(light.pos), std::end(light.pos), made.pos);
        std::copy(std::begin(light.col), std::end(light.col), made.col);
        made.rate = light.rate;
    }
    showSelectedInMenu_();
}

// Adds the menu button and the working copy, placed at the point looked at, and selects it. The
// light set's own list is left to the caller, which must hold or receive a matching entry. Returns
// the light's number, not its index.
int clSeqDebugDelganoMapViewer::createLight_()
{
    stPimpl& p = *m_pimpl;
    const int number = p.lightCounter;
    char label[16];
    std::snprintf(label, sizeof(label), "Light %d", number);
    p.menu->addButton(label, number + ID_FIRST_LIGHT);
    // The size before the push_back is the index the new light gets.
    p.selected = static_cast<int>(p.lights.size());
    p.lightCounter += 1;
    p.changed = true;
    p.lights.push_back({number, {p.lookAt[0], p.lookAt[1], p.lookAt[2]}, {1.0f, 1.0f, 1.0f}, NEW_LIGHT_RATE});
    return number;
}

// Selects a light and moves the camera, without turning it, so that the light lies straight ahead
// at the look distance: for a light at z 500 seen along +z, the camera goes to z 400. An index
// outside the list, as with no lights at all, changes nothing.
void clSeqDebugDelganoMapViewer::changeLight_(int index)
{
    stPimpl& p = *m_pimpl;
    if (index < 0 || index >= static_cast<int>(p.lights.size())) {
        return;
    }
    const stLightData& light = p.lights[static_cast<std::size_t>(index)];
    for (int i = 0; i < 3; ++i) {
        p.position[i] = light.pos[i] - LOOK_DISTANCE * p.axis(2)[i];
    }
    p.selected = index;
    // Keeps drawLights_ from pulling this light to the screen position of the one selected before.
    p.changed = true;
}

// Copies the selected light into the four value rows; with none selected the rows keep what they
// showed.
void clSeqDebugDelganoMapViewer::showSelectedInMenu_()
{
    stPimpl& p = *m_pimpl;
    const stLightData* light = p.selectedLight();
    if (light == nullptr) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        p.menu->setValueF(ROW_LIGHT_VALUES + i, light->col[i]);
    }
    p.menu->setValueF(ROW_LIGHT_VALUES + 3, light->rate);
}

void clSeqDebugDelganoMapViewer::run(void*)
{
    stPimpl& p = *m_pimpl;
    for (;;) {
        // Cleared at the start of a turn and not in draw, so that a change made during this turn
        // is still marked when the frame is drawn.
        p.changed = false;
        if (p.mode == 0) {
            if (nsDebugKeys::pressed(MENU_BIT)) {
                p.mode = 1;
            }
            if (nsDebugKeys::pressed(MOVE_TYPE_BIT)) {
                p.moveType = (p.moveType + 1) % MOVE_TYPES;
            }
            const int count = getLightCount();
            if (nsDebugKeys::pressed(NEXT_LIGHT_BIT)) {
                // Wraps at both ends: with three lights, next goes from 2 to 0 and previous from 0
                // to 2. With no selection, next starts at 0. An empty list yields 0 or -1 here,
                // which changeLight_ turns away.
                changeLight_(p.selected + 1 <= count - 1 ? p.selected + 1 : 0);
            }
            if (nsDebugKeys::pressed(PREVIOUS_LIGHT_BIT)) {
                changeLight_(p.selected - 1 < 0 ? count - 1 : p.selected - 1);
            }
            moveCamera_();
        } else {
            if (nsDebugKeys::pressed(MENU_BIT)) {
                p.mode = 0;
            }
            updateMenu_();
        }
        if (nsDebugKeys::pressed(END_BIT)) {
            return;
        }
        yield();
    }
}

// In light mode the stick moves the selected light along the camera's axes and the camera stands
// still. In the other two modes it moves the camera; carrying the light along is left to
// drawLights_, which knows the new matrices.
void clSeqDebugDelganoMapViewer::moveCamera_()
{
    stPimpl& p = *m_pimpl;
    if (nsDebugKeys::pressed(SPEED_BIT)) {
        p.speedLevel = (p.speedLevel + 1) % SPEED_LEVELS;
    }
    if (p.moveType == MOVE_LIGHT) {
        if (stLightData* light = p.selectedLight()) {
            p.move(light->pos);
        }
        return;
    }
    p.turn(SPEED_TURN[p.speedLevel] * DeadZone(Axis(2)));
    // While the height key is held, axis 1 changes the eye height and the position stays put;
    // turning still works.
    if (nsDebugKeys::held(HEIGHT_BIT)) {
        p.eyeHeight += DeadZone(-Axis(1));
    } else {
        p.move(p.position);
    }
}

void clSeqDebugDelganoMapViewer::updateMenu_()
{
    stPimpl& p = *m_pimpl;
    // Remembered because deciding on a row can select another light, and the value rows must then
    // show that light's colour and rate.
    const int before = p.selected;
    p.menu->update();
    const int id = p.menu->getId(p.menu->getCursor());
    if (p.menu->m_pending_event == clMenu::EVENT_DECIDED) {
        decide_(id);
    } else if (p.menu->m_pending_event == clMenu::EVENT_CHANGED) {
        changeValue_(id);
    }
    if (p.selected != before && p.selected >= 0) {
        showSelectedInMenu_();
    }
}

void clSeqDebugDelganoMapViewer::decide_(int id)
{
    stPimpl& p = *m_pimpl;
    if (id == ID_COURSE) {
        // Only records the request and returns to flying; the course itself is rebuilt at the
        // start of draw.
        p.requestedCourse = p.menu->getValue(p.menu->getCursor());
        p.mode = 0;
    } else if (id == ID_SAVE) {
        if (p.loadedCourse == ATTRACT_COURSE) {
            Log() << "Map Viewer : the attract light set is not saved into course 0's light script\n";
        } else {
            p.lightSet->save();
        }
    } else if (id == ID_ADD_LIGHT) {
        createLight_();
        const stLightData& made = p.lights.back();
        // createLight_ does not fill this list. Without the matching entry, yield would write
        // through the selected index past the end of it.
        p.lightSet->m_list.push_back(
            {{made.pos[0], made.pos[1], made.pos[2]}, {made.col[0], made.col[1], made.col[2]}, made.rate});
    } else if (id == ID_DELETE_LIGHT) {
        deleteLight_();
    } else if (id >= ID_FIRST_LIGHT) {
        for (int i = 0; i < getLightCount(); ++i) {
            // Buttons carry the light's number, which stops matching its index after a deletion:
            // of lights 0, 1 and 2 with 1 deleted, number 2 sits at index 1.
            if (p.lights[static_cast<std::size_t>(i)].number == id - ID_FIRST_LIGHT) {
                changeLight_(i);
            }
        }
    }
}

void clSeqDebugDelganoMapViewer::deleteLight_()
{
    stPimpl& p = *m_pimpl;
    if (p.selected < 0) {
        return;
    }
    const auto index = static_cast<std::ptrdiff_t>(p.selected);
    // The menu row goes first, since its id comes from the light's number, which is gone once the
    // light is erased.
    p.menu->erase(p.lights[static_cast<std::size_t>(index)].number + ID_FIRST_LIGHT);
    p.lights.erase(p.lights.begin() + index);
    p.lightSet->m_list.erase(p.lightSet->m_list.begin() + index);
    // Selects the light before the deleted one. Deleting the first leaves none selected, even when
    // others remain.
    p.selected -= 1;
    p.changed = true;
    // The cursor stood on the deleted light's row or below it.
    p.menu->setCursor(std::min(p.menu->getCursor(), p.menu->getCount() - 1));
}

void clSeqDebugDelganoMapViewer::changeValue_(int id)
{
    stPimpl& p = *m_pimpl;
    const float value = p.menu->getValueF(p.menu->getCursor());
    // Stores the edited value in the working copy only; yield passes it on in the same turn.
    if (id == ID_CONTRAST) {
        p.contrast = value;
    } else if (id >= ID_AMBIENT && id < ID_AMBIENT + 3) {
        p.ambient[id - ID_AMBIENT] = value;
    } else if (id >= ID_LIGHT_VALUES && id < ID_LIGHT_VALUES + 4) {
        if (stLightData* light = p.selectedLight()) {
            // Fields 0 to 2 are the colour and 3 is the rate: id 7 gives 7 - 6 = 1, green.
            const int field = id - ID_LIGHT_VALUES;
            (field < 3 ? light->col[field] : light->rate) = value;
        }
    }
}

void clSeqDebugDelganoMapViewer::yield()
{
    stPimpl& p = *m_pimpl;
    p.map->update(static_cast<clMap::emMapID>(MAP_UPDATE_ALL));
    if (clEffectManager* effects = clEffectManager::getInstance()) {
        effects->update();
    }
    if (clScreenEffect* screen = clScreenEffect::getInstance()) {
        screen->update(SCREEN_EFFECT_UPDATE_ALL);
    }
    // Worked out after run has moved the camera, so eye and target belong to the same turn when
    // draw uses them.
    for (int i = 0; i < 3; ++i) {
        p.lookAt[i] = p.position[i] + LOOK_DISTANCE * p.axis(2)[i];
    }
    if (const stLightData* light = p.selectedLight()) {
        // The selected index serves both lists, so this relies on them having the same length and
        // order.
        clMapLight::stLight& entry = p.lightSet->m_list[static_cast<std::size_t>(p.selected)];
        entry = {{light->pos[0], light->pos[1], light->pos[2]}, {light->col[0], light->col[1], light->col[2]},
                 light->rate};
    }
    // The light set's ambient has four components; the menu edits three and the last is held at 1.
    std::copy(std::begin(p.ambient), std::end(p.ambient), p.lightSet->m_ambient);
    p.lightSet->m_ambient[3] = 1.0f;
    if (clScreenEffect* screen = clScreenEffect::getInstance()) {
        screen->setContrast(p.contrast);
    }
    clFiber::yield();
}

void clSeqDebugDelganoMapViewer::draw()
{
    stPimpl& p = *m_pimpl;
    // Done before anything is drawn, so a frame never mixes the old course with the new one.
    if (p.requestedCourse != p.loadedCourse) {
        p.loadedCourse = p.requestedCourse;
        reset_(p.requestedCourse, false);
    }
    glShadeModel(GL_SMOOTH);
    glEnable(GL_COLOR_MATERIAL);
    glpackMatrixMode(GL_MODELVIEW);
    glpackPushMatrix();
    p.view->setupView();
    glupackLookAt(p.position[0], p.position[1] + p.eyeHeight, p.position[2], p.lookAt[0], p.lookAt[1], p.lookAt[2], 0.0,
                  1.0, 0.0);
    p.view->setFrustum();
    p.lightSet->setup();
    nsSeqUtil::SetupGroup(LIGHT_GROUP_2);
    drawScenery_();
    if (clGraphicFrame* frame = clGraphicFrame::getInstance()) {
        // The scenery and its screen effects are finished here. The light crosses, read-outs and
        // menu are drawn after the switch to the main screen, so the effects pass does not cover
        // them.
        frame->unbindSequence();
        frame->bindMainScreen();
        frame->flipSequence(true);
    }
    drawLights_();
    drawReadouts_();
    if (p.mode == 1) {
        p.menu->draw();
    }
    glpackMatrixMode(GL_MODELVIEW);
    glpackPopMatrix();
}

void clSeqDebugDelganoMapViewer::drawScenery_()
{
    stPimpl& p = *m_pimpl;
    clDrawManager* draws = clDrawManager::getInstance();
    clScreenEffect* screen = clScreenEffect::getInstance();
    clEffectManager* effects = clEffectManager::getInstance();
    // Objects and road come before the alpha parts, because blending needs what lies behind to be
    // there already. The alpha meshes are drawn twice, once before the effects and again after the
    // last screen pass.
    p.map->draw(clMap::MAP_OBJECT);
    p.map->draw(clMap::MAP_ROAD);
    if (draws != nullptr) {
        draws->clrAlphaMesh();
    }
    p.map->draw(clMap::MAP_ROAD_ALPHA);
    p.map->draw(clMap::MAP_OTHER_OBJECT);
    p.map->draw(clMap::MAP_LIGHT_WALL);
    if (screen != nullptr) {
        screen->flipBlur();
    }
    p.map->draw(clMap::MAP_OBJECT_ALPHA);
    if (draws != nullptr) {
        draws->drawAlphaMesh();
    }
    if (effects != nullptr) {
        effects->draw();
    }
    if (screen != nullptr) {
        screen->draw(SCREEN_EFFECT_LAST_PASS);
    }
    if (draws != nullptr) {
        draws->drawAlphaMesh();
    }
}

void clSeqDebugDelganoMapViewer::drawLights_()
{
    stPimpl& p = *m_pimpl;
    GLdouble model[16];
    GLdouble projection[16];
    GLint viewport[4];
    // Read while the camera's matrices are in place, as both directions of the projection below
    // depend on them.
    glpackGetDoublev(GL_MODELVIEW_MATRIX, model);
    glpackGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (stLightData* light = p.selectedLight()) {
        if (p.moveType == MOVE_CAMERA_AND_LIGHT && !p.changed) {
            GLdouble at[3];
            // Turns last frame's window position and depth back into a world position with this
            // frame's matrices. The light so keeps its place on the screen and follows the
            // camera's moves and turns.
            gluUnProject(p.window[0], p.window[1], p.window[2], model, projection, viewport, &at[0], &at[1], &at[2]);
            for (int i = 0; i < 3; ++i) {
                light->pos[i] = static_cast<float>(at[i]);
            }
        }
        // Runs in all move types, so that switching to moving both starts from where the light is
        // now seen.
        gluProject(light->pos[0], light->pos[1], light->pos[2], model, projection, viewport, &p.window[0],
                   &p.window[1], &p.window[2]);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Window positions are in drawing pixels while text uses the 2D screen's units; the width
    // ratio is applied to both axes.
    const float scale = static_cast<float>(DRAW_2D_SCREEN_W) / static_cast<float>(DRAW_SCREEN_W);
    for (const stLightData& light : p.lights) {
        const float* at = light.pos;
        DrawLine(at[0] - CROSS_HALF, at[1], at[2], at[0] + CROSS_HALF, at[1], at[2], 1.0f, 1.0f, 1.0f, 1.0f);
        DrawLine(at[0], at[1] - CROSS_HALF, at[2], at[0], at[1] + CROSS_HALF, at[2], 1.0f, 1.0f, 1.0f, 1.0f);
        DrawLine(at[0], at[1], at[2] - CROSS_HALF, at[0], at[1], at[2] + CROSS_HALF, 1.0f, 1.0f, 1.0f, 1.0f);
        GLdouble window[3];
        gluProject(at[0], at[1], at[2], model, projection, viewport, &window[0], &window[1], &window[2]);
        // A point behind the camera also projects to a window position, but with a depth above 1,
        // as does one beyond the far plane. Without this check its number would appear where no
        // light is.
        if (window[2] <= 1.0) {
            // gluProject counts y from the bottom, so it is subtracted from the screen height. The
            // offsets of 4 set the number beside the centre of the cross.
            DrawText(std::to_string(light.number), DATRUMS_CENTER, static_cast<float>(window[0]) * scale + 4.0f,
                     DRAW_2D_SCREEN_H - static_cast<float>(window[1]) * scale - 4.0f);
        }
    }
    glDisable(GL_DEPTH_TEST);
}

void clSeqDebugDelganoMapViewer::drawReadouts_() const
{
    const stPimpl& p = *m_pimpl;
    // Shown when no light is selected: number -1 with all values zero, so the read-out keeps its
    // layout.
    const stLightData none{-1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f};
    const stLightData& light = p.selected >= 0 ? p.lights[static_cast<std::size_t>(p.selected)] : none;
    char text[256];
    std::snprintf(text, sizeof(text), "Light: %d\n  pos: %.2f, %.2f, %.2f\n  col: %.2f, %.2f, %.2f\n  rate: %.2f",
                  light.number, static_cast<double>(light.pos[0]), static_cast<double>(light.pos[1]),
                  static_cast<double>(light.pos[2]), static_cast<double>(light.col[0]),
                  static_cast<double>(light.col[1]), static_cast<double>(light.col[2]),
                  static_cast<double>(light.rate));
    DrawText(text, DATRUMS_CENTER_LEFT, 20.0f, 420.0f);
    DrawText(std::string("Move Type : ") + MoveTypeList[p.moveType], DATRUMS_CENTER_LEFT, 20.0f, 452.0f);
}

clFiber* seqDebugDelganoMapViewer(clFiberManager& manager) { return CreateScreen<clSeqDebugDelganoMapViewer>(manager); }
