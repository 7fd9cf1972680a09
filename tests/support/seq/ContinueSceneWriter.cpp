/*
 * Writes the continue scene's camera and poses, and separately the console's animations and
 * pictures, at the paths and ids the program declares. WriteContinueScene fills the poses through
 * WriteContinuePose, so a later call of that for one row puts another length in its place.
 */
#include "tests/support/seq/ContinueSceneWriter.h"

#include <cmath>

#include "seq/continue/ContinueStage.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/race/BikeModelWriter.h"
#include "tests/support/race/FrameKeyWriter.h"
#include "tests/support/seq/ScreenSpriteTexts.h"
#include "tests/support/seq/StillAnimation.h"

void WriteContinuePose(const std::filesystem::path& root, int row, bool win, float end)
{
    // The second index is 0 for the win file and 1 for the lose file.
    WriteMotionFile(root, nsContinueUtil::PATH_DATA[row][win ? 0 : 1], RiderFixtureMotion(end));
}

void WriteContinueScene(const std::filesystem::path& root)
{
    WriteCameraDataFile(root, nsContinueUtil::CAMERA_FILE, 45.0f);
    std::vector<stFrameValue> eye;
    std::vector<stFrameValue> gaze;
    for (int frame = 1; frame <= nsContinueUtil::LAST_CAMERA_FRAME; ++frame) {
        // A hundredth of a radian a frame on a circle of radius 60: frame 1 is near (0.6, 20,
        // -60), and frame 1500 is at 15 radians, over two full turns.
        const float angle = static_cast<float>(frame) * 0.01f;
        eye.push_back({frame, 60.0f * std::sin(angle), 20.0f, -60.0f * std::cos(angle)});
        gaze.push_back({frame, 0.0f, 5.0f, 0.0f});
    }
    WriteCameraKeyFile(root, nsContinueUtil::CAMERA_EYE_FILE, eye);
    WriteCameraKeyFile(root, nsContinueUtil::CAMERA_GAZE_FILE, gaze);
    for (int row = 0; row < 5; ++row) {
        // Row 3 ends at 273 for a win and 263 for a loss; the ranges 270..274 and 260..264 stay
        // apart.
        WriteContinuePose(root, row, true, CONTINUE_WIN_END + static_cast<float>(row));
        WriteContinuePose(root, row, false, CONTINUE_LOSE_END + static_cast<float>(row));
    }
}

void WriteContinueConsole(const std::filesystem::path& root)
{
    using namespace nsContinueUtil;
    WriteStillAnimation(root, nsWindow::FRAME_ANIME, 500, {1213});
    WriteStillAnimation(root, nsWindow::MASK_PICTURE_ANIME, 500, {1214});
    WriteStillAnimation(root, nsWindow::MASK_ANIME, 500, {1215});
    WriteStillAnimation(root, nsText::ANIME, 330, {nsText::CAPTION_IMAGE, nsText::TENS_PART, nsText::ONES_PART});
    WriteStillAnimation(root, nsRestCoin::ANIME, 600, {nsRestCoin::TENS_PART, nsRestCoin::ONES_PART});
    // These images are not listed as parts above, so their pictures are written here: two texts
    // and ten consecutive digits from each base.
    std::vector<int> replacements = {nsText::ADDED_IMAGE, nsText::NO_CREDIT_IMAGE};
    for (int digit = 0; digit < 10; ++digit) {
        replacements.push_back(nsText::DIGIT_IMAGE + digit);
        replacements.push_back(nsRestCoin::DIGIT_IMAGE + digit);
    }
    for (int image : replacements) {
        WriteImagePicture(root.string(), image, SpritePicture(image, ScreenSpriteTexts(), LABEL_FIELD));
    }
}
