/*
 * Runs the chase camera of a debug run, one step call a frame. The view is chosen first, panel on
 * or off. With the panel on, the stick picks a row and changes the current view's table entry,
 * then the race camera is rebuilt and the entry sent to the player, model and effects before the
 * values are printed. The cursor, x offset and wipe-out state live in the panel, the other edited
 * values in the table Entry reads.
 */
#include "debug/clChaseCameraPanel.h"

#include <memory>

#include "common/draw/clConsole.h"
#include "common/gl/ScreenSize.h"
#include "common/io/clInputDevice.h"
#include "debug/DebugKeys.h"
#include "race/clBikeCamera.h"
#include "seq/race/RaceSteps.h"

namespace {

constexpr int PANEL_BIT = 0x8;
constexpr int SPARE_ROW_LAST = 10;

constexpr int PAGE = 2;
constexpr int CAMERA_LINE = 26;
constexpr int TITLE_LINE = 27;
constexpr int FIRST_ROW_LINE = 28;

float StickX()
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr ? input->getAxis(0) : 0.0f;
}

// The edited table's entry the scene's view shows.
stBikeCameraData& Entry(const stRaceScene& scene)
{
    return clBikeCamera::getEditableCameraData(scene.bikeType)[scene.view];
}

// The angle reaches the camera through its constructor here, so an edited projection takes a new
// camera. The assignment destroys the previous one, and a raw pointer kept to it would dangle.
void RebuildCamera(stRaceScene& scene)
{
    scene.camera = std::make_unique<clRaceCamera>(0, 0, DRAW_SCREEN_W, DRAW_SCREEN_H, Entry(scene).angle,
                                                  nsRaceSteps::NEAR_CLIP, nsRaceSteps::FAR_CLIP, 0);
}

}  // namespace

void clChaseCameraPanel::apply(stRaceScene& scene, clCarEffector& effector) const
{
    const stBikeCameraData& e = Entry(scene);
    scene.player->cameraAjust(e.adjustHeight, e.adjustBack, e.adjustForward);
    scene.player->cameraYOffs(e.gazeOffsetY, e.heightOffsetY);
    scene.player->cameraXOffs(m_x_offset);
    scene.player->cameraZLength(e.zoomScale);
    scene.player->camera_yang(e.pitchSpeed, e.pitchMin, e.pitchDown, e.pitchUp);
    scene.player->camera_zang(e.upTilt, e.zangSecond);
    scene.model->setViewMode(e.viewMode != 0);
    effector.m_first_view = e.viewMode == 0;
}

bool clChaseCameraPanel::step(stRaceScene& scene, clCarEffector& effector)
{
    if (nsDebugKeys::pressed(PANEL_BIT)) {
        m_on = !m_on;
    }
    chooseCamera_(scene, effector);
    clConsole::Print(PAGE, 0, CAMERA_LINE, "CAMERA No%d", scene.view + 1);
    if (!m_on) {
        return false;
    }
    moveCursor_();
    // Looked up after chooseCamera_, which may have changed scene.view; a reference taken earlier
    // would edit the previous view's entry.
    stBikeCameraData& entry = Entry(scene);
    edit_(entry, effector);
    RebuildCamera(scene);
    apply(scene, effector);
    print_(entry);
    return true;
}

// During a wipe-out in view 1 the pull-back is sent again each frame and the camera key is not
// read, whatever switchInWipe says. The first frame after that only restores the plain entry, so a
// key press on it changes nothing. With two cameras the key takes the view from 0 to 1 and back.
void clChaseCameraPanel::chooseCamera_(stRaceScene& scene, clCarEffector& effector)
{
    const bool wipe = scene.model->getWipe() != 0;
    if (scene.view == 1 && wipe) {
        const stBikeCameraData& e = Entry(scene);
        scene.player->cameraAjust(e.adjustHeight, e.adjustBack + CRASH_PULL_BACK, e.adjustForward);
        m_crash_view = true;
        return;
    }
    if (m_crash_view) {
        m_crash_view = false;
    } else if ((!wipe || m_rates.switchInWipe) && nsDebugKeys::pressed(m_rates.cameraKey)) {
        scene.view = (scene.view + 1) % m_rates.cameraNum;
    } else {
        return;
    }
    reapply_(scene, effector);
}

void clChaseCameraPanel::reapply_(stRaceScene& scene, clCarEffector& effector) const
{
    scene.hud->changeView(scene.view == 1);
    RebuildCamera(scene);
    apply(scene, effector);
}

void clChaseCameraPanel::moveCursor_()
{
    const bool down = nsDebugKeys::pressed(nsDebugKeys::STICK_DOWN);
    if (nsDebugKeys::pressed(nsDebugKeys::STICK_UP)) {
        m_row -= 1;
    }
    if (down) {
        m_row += 1;
    }
    if (!m_rates.spareRows) {
        m_row = (m_row + ROW_NUM) % ROW_NUM;
        return;
    }
    // Down from row 7 gives 8, a spare row, which goes on to 0; up from row 0 gives -1, then 10,
    // which goes on to 7. The cursor never rests on a spare row, so edit_ and print_ can rely on 0
    // to 7.
    m_row = m_row < 0 ? SPARE_ROW_LAST : (m_row > SPARE_ROW_LAST ? 0 : m_row);
    if (m_row >= ROW_NUM) {
        m_row = down ? 0 : VIEW_MODE_ROW;
    }
}

void clChaseCameraPanel::edit_(stBikeCameraData& entry, clCarEffector& effector)
{
    const float x = StickX();
    // In the row order of print_; a row added here needs its line there and a higher
    // VIEW_MODE_ROW. At half stick and a rate of 0.25 a value moves 0.125 a frame, with no limit.
    float* const values[VIEW_MODE_ROW] = {&entry.angle,         &entry.adjustHeight, &entry.adjustBack,
                                          &entry.adjustForward, &entry.gazeOffsetY,  &entry.heightOffsetY,
                                          &m_x_offset};
    if (m_row < VIEW_MODE_ROW) {
        *values[m_row] += x * (m_row == 0 ? m_rates.projectionRate : m_rates.valueRate);
        return;
    }
    if (x > VIEW_MODE_THRESHOLD) {
        entry.viewMode = 1;
    } else if (x < -VIEW_MODE_THRESHOLD) {
        entry.viewMode = 0;
    }
    effector.m_first_view = entry.viewMode == 0;
}

void clChaseCameraPanel::print_(const stBikeCameraData& e) const
{
    const auto d = [](float v) { return static_cast<double>(v); };
    clConsole::Print(PAGE, 0, TITLE_LINE, "AJUST!");
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 0, "   projection    : %f", d(e.angle));
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 1, "   camera y-offs : %f", d(e.adjustHeight));
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 2, "   z-length      : %f", d(e.adjustBack));
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 3, "   z-offset      : %f", d(e.adjustForward));
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 4, "   eye y-offs    : %f", d(e.gazeOffsetY));
    // Row 5 edits only the second number; the first repeats row 4's value.
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 5, "   y-offs all    : %f, %f", d(e.gazeOffsetY), d(e.heightOffsetY));
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 6, "   x-offs        : %f", d(m_x_offset));
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + 7, "   view mode     : %d", e.viewMode);
    clConsole::Print(PAGE, 0, FIRST_ROW_LINE + m_row, ">>");
}
