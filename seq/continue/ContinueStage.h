#pragma once

#include <memory>
#include <vector>

#include "common/math/clMatrix.h"
#include "effect/clShadow.h"
#include "race/clEffCourseType.h"
#include "seq/continue/ContinueUtil.h"

class clBikeModel;
class clCourseLightManager;
class clDrawMotion;
class clEffectManager;
class clFrameCamera;
class clMap;
class clMMVIEW;
class clShadowManager;

namespace nsContinueUtil {

// The pose motions of the continue scenes by motion row (win, lose) and the row of each
// bike type.
inline constexpr const char* PATH_DATA[5][2] = {{"Nk_continue_win.bin", "Nk_continue_lose.bin"},
                                                {"Sm_continue_win.bin", "Sm_continue_lose.bin"},
                                                {"Bs_continue_win.bin", "Bs_continue_lose.bin"},
                                                {"Ss_continue_win.bin", "Ss_continue_lose.bin"},
                                                {"Am_continue_win.bin", "Am_continue_lose.bin"}};
inline constexpr int FROM_BIKE_TYPE[5] = {0, 3, 2, 4, 1};
// The height added to a posed bike, by model type.
inline constexpr float yoffs[5] = {2.8f, 2.3f, 2.3f, 2.3f, 3.0f};
inline constexpr float LIGHT_VAL = 0.4f;
inline constexpr const char* CAMERA_FILE = "data/demo/dm_continue_cam1_cam.bin";
inline constexpr const char* CAMERA_EYE_FILE = "data/demo/dm_continue_cam1_pos.bin";
inline constexpr const char* CAMERA_GAZE_FILE = "data/demo/dm_continue_cam1_gaze.bin";
inline constexpr int LAST_CAMERA_FRAME = 1500;
inline constexpr int POSE_LOOP_END = 160;
inline constexpr int POSE_LOOP_START = 100;
inline constexpr int ENGINE_START = 122;
inline constexpr int ENGINE_START_FRAME = 225;
inline constexpr int FADE_FRAMES = 10;
inline constexpr float FADE_SECONDS = 0.16666667f;
inline constexpr int CONTINUE_MUSIC = 13;

// One posed bike of a continue scene.
struct stContinueSlot {
    clMatrix matrix = clMatrix::identity();
    std::unique_ptr<clBikeModel> model;
    // Cast from the course lamps; ended with the stage, before its shadow manager.
    std::unique_ptr<clShadow> shadow;
    clDrawMotion* motion = nullptr;
    int modelType = 0;
    int bikeType = 0;
    bool present = true;
    bool continued = false;
};

// The scene the bike continues share, built on the main thread: the course's scenery
// with its ground, its road's light maps and the bikes' shadows, the keyframed continue
// camera with keys from `firstKey` to 1500, the console and the posed bikes. The bikes
// stand on the course's continue spot.
class clContinueStage {
public:
    explicit clContinueStage(int firstKey);
    ~clContinueStage();
    clContinueStage(const clContinueStage&) = delete;
    clContinueStage& operator=(const clContinueStage&) = delete;

    // The continue spot at ground height, turned by the course's continue heading
    // (`extraRadians` more).
    static clMatrix ContinueFrame(float extraRadians = 0.0f);
    // The same rotation, moved to `frame` applied to `offset`.
    static clMatrix Offset(const clMatrix& frame, const stVector3& offset, float extraRadians = 0.0f);

    // A bike posed by its win or lose motion; its slot index.
    int addBike(const clMatrix& matrix, int bikeType, int colour, bool win);
    // Every bike's drawing posture (0.9 scale, lifted by yoffs) and rider, then the bike
    // light of group 1; the camera follows slot `attach` (none when negative).
    void updateBikes(int attach);
    // The loop pose: on to frame 160, then frames 100..160 again.
    void poseStep(int slot);
    // One step of the ride-off motion toward its last frame; the frame reached.
    float rideStep(int slot);
    // The ride-off's last frame for `slot`: `frame`, or the motion's own end when it is
    // shorter; −1 when the slot has no motion.
    float rideEnd(int slot, float frame) const;
    // The scene's update, the console's, then the fiber's yield (by the caller).
    void update();
    void draw();

    std::vector<stContinueSlot> m_slots;
    std::unique_ptr<clFrameCamera> m_camera;
    clMenuConsole m_console;

private:
    std::unique_ptr<clMMVIEW> m_view;
    std::unique_ptr<clMap> m_map;
    // Before the effects they trail in, so that the effects go first.
    std::unique_ptr<clCourseLightManager> m_course_lights;
    std::unique_ptr<clEffectManager> m_own_effects;
    std::unique_ptr<clShadowManager> m_own_shadows;
};

// The player's bike type and colour from the work space (0 and 1 without one).
int PlayerBikeType();
int PlayerBikeColor();
// The motion row of a bike type's win or lose pose.
const char* PoseFile(int bikeType, bool win);
// The graphic frame's fader from `from` to `to` over 1/6 s.
void Fade(float from, float to);
// Music 13 from silence.
void StartMusic();
// The work space's course (0 without one).
clEffCourseType Course();
// Whether the game plays a linked battle.
bool BattleMode();
// A bike selection counted in the bookkeeping.
void BookSelection();
// A frame of the ride-off's camera: through its shift to the last key, then held there;
// true while the shift runs.
bool RideOffCamera(clFrameCamera& camera);
// At 0 of the ride-off's count, a play joined into opens this cabinet to join-ins.
void OpenToJoinInsAt(int counter);
// The last sequence picture kept on screen.
void KeepPicture();

}  // namespace nsContinueUtil
