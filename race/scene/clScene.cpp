/*
 * Builds a scene from a Lua script and plays it one frame per update. The constructor reads
 * everything through read_: the frame range, then camera, models, bikes and cars, then the action,
 * cut-in and message tables. Each update first lets updateCutin_ decide whether the scene moves;
 * if so, bikes, actions, cars, messages and camera are all handled for the same m_frame, which is
 * advanced last. Owners read the results afterwards through the getters, and reset rewinds the
 * state without reading the script again.
 */
#include "race/scene/clScene.h"

#include <algorithm>

#include "common/draw/clConsole.h"
#include "common/draw/clDrawObject.h"
#include "common/draw/clGraphicFrame.h"
#include "common/gl/clMMVIEW.h"
#include "common/lua/LuaCall.h"
#include "common/lua/clLuaObject.h"
#include "common/system/RangeError.h"
#include "race/scene/clFrameBike.h"
#include "race/scene/clFrameCamera.h"

namespace {

constexpr int CONSOLE_PAGE = 8;
constexpr int CONSOLE_COLUMN = 1;
constexpr int FRAME_ROW = 20;
constexpr int CUTIN_PLAY_MODE = ANM_LOOP;
constexpr int NO_MESSAGE_ANCHOR = 1;

clSpriteManager* SpriteList(clSpriteManager* given)
{
    if (given != nullptr) {
        return given;
    }
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    return frame != nullptr ? frame->getSpriteManager() : nullptr;
}

int Count(clLuaObject& lua, const char* function, int number) { return std::max(CallInt(lua, function, number), 0); }

std::string File(clLuaObject& lua, const char* function, int number)
{
    return CallText(lua, function, NO_KEY_FILE, number);
}

std::string File(clLuaObject& lua, const char* function, int number, int i)
{
    return CallText(lua, function, NO_KEY_FILE, number, i);
}

// One table of three values per entry, read entry by entry.
template <class T>
std::vector<T> ReadTable(clLuaObject& lua, int number, const char* countFunction, const char* const (&functions)[3])
{
    std::vector<T> table;
    const int count = Count(lua, countFunction, number);
    for (int i = 0; i < count; ++i) {
        // Braces evaluate their items left to right, so the script functions run in the order
        // given, and T has to be three ints declared in that same order.
        table.push_back({CallInt(lua, functions[0], number, i), CallInt(lua, functions[1], number, i),
                         CallInt(lua, functions[2], number, i)});
    }
    return table;
}

// Both ends count. Callers pass size - 1 for a list, so an empty list gives last = -1 and no index
// passes.
bool InRange(int value, int last) { return value >= 0 && value <= last; }

}  // namespace

clScene::clScene(int number, clSpriteManager* sprites) : m_sprites(SpriteList(sprites))
{
    clLuaObject lua;
    lua.load(SCRIPT);
    read_(lua, number);
}

clScene::~clScene() = default;

// The frame range comes first because the camera and bike loaders pass it on to pick their keys.
void clScene::read_(clLuaObject& lua, int number)
{
    m_start_frame = CallInt(lua, "getStartFrame", number);
    m_end_frame = CallInt(lua, "getEndFrame", number);
    m_frame = m_start_frame;
    m_obs_flag = CallInt(lua, "getObsFlg", number) != 0;
    readCamera_(lua, number);
    const int repairs = Count(lua, "getRepairNum", number);
    for (int i = 0; i < repairs; ++i) {
        m_repairs.push_back(
            std::make_unique<clDrawObject>(File(lua, "getRepairAdr", number, i).c_str(), false, false, false));
    }
    readBikes_(lua, number);
    readTables_(lua, number);
}

void clScene::readCamera_(clLuaObject& lua, int number)
{
    m_camera = std::make_unique<clFrameCamera>(File(lua, "getCameraDataAdr", number).c_str(), false);
    const char* keyFunctions[] = {"getCameraPosAdr", "getGazeAdr", "getProjAdr"};
    const int kinds[] = {clFrameCamera::KEY_EYE, clFrameCamera::KEY_GAZE, clFrameCamera::KEY_PROJECTION};
    for (int k = 0; k < 3; ++k) {
        m_camera->readFrameData(File(lua, keyFunctions[k], number).c_str(), m_start_frame, m_end_frame, kinds[k]);
    }
    CallNumber(lua, "getCameraType", number);
    m_camera->setYOffset(CallFloat(lua, "getYoffs", number));
}

void clScene::readBikes_(clLuaObject& lua, int number)
{
    const int bikes = Count(lua, "getBikeNum", number);
    // Read before the loop, which hands the flag to each bike as it is made; the traffic cars
    // don't get it.
    m_active = CallInt(lua, "getActiveFlg", number) != 0;
    for (int i = 0; i < bikes; ++i) {
        const int type = CallInt(lua, "getBikeType", number, i);
        const bool roll = CallInt(lua, "getBikeRollFlg", number, i) != 0;
        const std::string file = File(lua, "getBikePosAdr", number, i);
        m_bikes.push_back(std::make_unique<clFrameBike>(type, file.c_str(), roll, m_start_frame, m_end_frame));
        m_bikes.back()->setActive(m_active);
    }
    const int others = Count(lua, "getOtherNum", number);
    for (int i = 0; i < others; ++i) {
        const int type = CallInt(lua, "getOtherType", number, i);
        const std::string file = File(lua, "getOtherPosAdr", number, i);
        m_others.push_back(std::make_unique<clFrameBike>(type, file.c_str(), false, m_start_frame, m_end_frame));
    }
}

void clScene::readTables_(clLuaObject& lua, int number)
{
    m_actions =
        ReadTable<stAction>(lua, number, "getBikeActionNum", {"getActionFrame", "getActionBike", "getMotionID"});
    m_cutins =
        ReadTable<stCutin>(lua, number, "getCutinNum", {"getCutinStartFrame", "getCutinImageID", "getCutinDirection"});
    // picture indexes the five entries of animID in updateCutin_, so a script value such as 7
    // becomes 0 here rather than reading past the array.
    for (stCutin& cutin : m_cutins) {
        cutin.picture = InRange(cutin.picture, 4) ? cutin.picture : 0;
        cutin.direction = InRange(cutin.direction, 1) ? cutin.direction : 0;
    }
    m_messages =
        ReadTable<stMessage>(lua, number, "getMessageNum", {"getMessageStartFrame", "getMessageID", "getMessageDatum"});
    for (stMessage& message : m_messages) {
        message.anchor = InRange(message.anchor, 3) ? message.anchor : 0;
    }
}

// A cut-in in progress is dropped by its counter alone: m_cutin keeps its animation, which the
// scene neither updates nor draws until the next setAnime.
void clScene::reset()
{
    m_frame = m_start_frame;
    m_cutin_counter = -1;
    m_message = -1;
    m_camera->reset();
    for (const auto& bike : m_bikes) {
        bike->reset();
    }
    for (const auto& car : m_others) {
        car->reset();
    }
}

void clScene::update(float)
{
    // Cleared before the cut-in test, so a message lasts for one update and none is reported while
    // the scene is held.
    m_message = -1;
    if (!updateCutin_()) {
        return;
    }
    for (const auto& bike : m_bikes) {
        bike->update(m_frame);
    }
    // Entries are matched by equality and m_frame only counts up from the start frame, so an entry
    // before that frame never fires.
    for (const stAction& action : m_actions) {
        if (action.frame == m_frame && InRange(action.bike, getBikeNum() - 1)) {
            m_bikes[static_cast<size_t>(action.bike)]->setMotionID(action.motion);
        }
    }
    for (const auto& car : m_others) {
        car->update(m_frame);
    }
    // There is no break: when two entries share a frame, the later one in the table wins.
    for (size_t i = 0; i < m_messages.size(); ++i) {
        if (m_messages[i].frame == m_frame) {
            m_message = static_cast<int>(i);
        }
    }
    m_camera->update(m_frame);
    clConsole::Print(CONSOLE_PAGE, CONSOLE_COLUMN, FRAME_ROW, "FRAME[%d]", m_frame);
    ++m_frame;
}

// For a cut-in at frame 100, the update that starts it leaves the counter at 1 and returns false.
// Frame 100 is held for 159 updates; the 160th brings the counter to 160 and plays it, and the
// scene runs under the animation through frame 121. The 182nd update sees 181 > CUTIN_END, ends
// the cut-in and holds frame 122 for that update. Cut-ins keyed at 101 to 121 are skipped, as one
// is still playing; one at 122 starts in the next update.
bool clScene::updateCutin_()
{
    for (const stCutin& cutin : m_cutins) {
        if (cutin.frame == m_frame && !isPlayingCutin()) {
            m_cutin.setAnime(animID[cutin.picture], CUTIN_PLAY_MODE, 0, 0, 1);
            // The first entry for a frame wins, since setting the counter makes isPlayingCutin
            // true for the rest of the loop.
            m_cutin_counter = 0;
        }
    }
    if (!isPlayingCutin()) {
        return true;
    }
    m_cutin.update();
    const int counter = m_cutin_counter++;
    if (counter > CUTIN_END) {
        m_cutin_counter = -1;
        return false;
    }
    return m_cutin_counter >= CUTIN_PAUSE;
}

void clScene::setDatum(const stVector3* point, float degrees)
{
    m_camera->setDatum(point, degrees);
    for (const auto& bike : m_bikes) {
        bike->setDatum(point, degrees);
    }
}

clFrameBike* clScene::getBike(int i) const
{
    if (!InRange(i, getBikeNum() - 1)) {
        error<int>("bike id error", "getBike", i);
        return nullptr;
    }
    return m_bikes[static_cast<size_t>(i)].get();
}

clFrameBike* clScene::getOther(int i) const
{
    if (!InRange(i, getOtherNum() - 1)) {
        error<int>("other id error", "getOther", i);
        return nullptr;
    }
    return m_others[static_cast<size_t>(i)].get();
}

bool clScene::checkActionBike(int i) const
{
    if (!InRange(i, getBikeNum() - 1)) {
        return false;
    }
    const int type = m_bikes[static_cast<size_t>(i)]->getType();
    if (type == 0 || type == 2) {
        return false;
    }
    return std::any_of(m_actions.begin(), m_actions.end(), [i](const stAction& a) { return a.bike == i; });
}

// m_message is an index into m_messages, so -1 must be caught before the cast turns it into a huge
// one.
int clScene::getMessageID() const { return m_message == -1 ? -1 : m_messages[static_cast<size_t>(m_message)].id; }

int clScene::getMessageDatum() const
{
    return m_message == -1 ? NO_MESSAGE_ANCHOR : m_messages[static_cast<size_t>(m_message)].anchor;
}

void clScene::getCameraPos(stVector3* out) const { m_camera->getPos(out); }

std::unique_ptr<clMMVIEW> clScene::createMMVIEW() const { return m_camera->createMMVIEW(); }

void clScene::setupMMVIEW(clMMVIEW* view) const { m_camera->setupMMVIEW(view); }

void clScene::setView() const { m_camera->setView(); }

void clScene::cutinDraw()
{
    if (isPlayingCutin()) {
        m_cutin.draw();
    }
}

void clScene::repairDraw()
{
    for (const auto& model : m_repairs) {
        model->draw(true, true, 0.0f, 0.0f);
    }
}
