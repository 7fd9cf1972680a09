#pragma once

#include <memory>
#include <vector>

#include "common/gl/GLInclude.h"
#include "effect/clScreenEffect.h"

class clShader;

namespace nsHDR {
// A place along the course line from which the glow factors ease toward their rates.
struct stMapPointData {
    int point;
    float expRate;
    float bloomRate;
};
}  // namespace nsHDR

// The glow and exposure, last of the screen effects before the HUD: the effect
// manager's glow sprites and the bright parts of the picture gathered at half size,
// blurred by sixteen samples across and then down, and the picture redrawn with the
// blurred light added (bloom rate), exposed and given contrast. The bloom rate and the
// exposure are per course, each times a factor that eases toward the rates listed for
// the place the player has passed.
class clScreenEffect::clHDR {
public:
    static constexpr float EASE = 0.06f;
    static constexpr float SAMPLE_SIZE = 1.0f / 128.0f;

    // Reads course 0's normal set; the bright target takes the effect manager's
    // half-size depth when there is a manager, so that glows hide behind scenery.
    clHDR();
    ~clHDR();
    clHDR(const clHDR&) = delete;
    clHDR& operator=(const clHDR&) = delete;

    // The course's values, from the attract set with `attract`; the place factors keep
    // their values. A script that fails to load disables the pass.
    void init(const clEffCourseType& course, bool attract);
    // Eases the place factors toward the entry the active player has passed; nothing
    // without a lap record for the active player.
    void update();
    // The same for a player at course point `point`: the first entry at or below it,
    // scanning until a negative point. Nothing while the glow is off.
    void updatePlace(int point);
    // Redraws the bound target's picture with its glow.
    void draw();
    void drawDebug();

    bool isEnabled() const { return m_enabled; }
    float getPlaceBloom() const { return m_place_bloom; }
    float getPlaceExposure() const { return m_place_exposure; }
    const std::vector<nsHDR::stMapPointData>& getMapPoints() const { return m_map_points; }
    float getBloomRate() const { return m_bloom_rate; }
    float getExposure() const { return m_exposure; }
    float getContrast() const { return m_contrast; }
    void setContrast(float contrast) { m_contrast = contrast; }

private:
    void attachEffectDepth_();
    // A copy of the bound target's picture, read by the bright and tone-map steps while
    // the tone map replaces the picture.
    void copyPicture_();
    void gatherGlow_();
    void filter_();
    void toneMap_();
    void drawDebug_(float x, float y, GLuint texture);

    std::unique_ptr<clFrameBufferObject> m_bright_target;
    std::unique_ptr<clFrameBufferObject> m_blur_target;
    // Where the horizontal filter draws, so that the vertical one never reads the
    // texture it draws into.
    std::unique_ptr<clFrameBufferObject> m_filter_target;
    std::unique_ptr<clShader> m_bright_shader;
    std::unique_ptr<clShader> m_tone_shader;
    std::unique_ptr<clShader> m_filter_h_shader;
    std::unique_ptr<clShader> m_filter_v_shader;
    bool m_enabled = false;
    bool m_depth_attached = false;
    float m_place_bloom = 1.0f;
    float m_place_exposure = 1.0f;
    std::vector<nsHDR::stMapPointData> m_map_points;
    float m_bloom_rate = 0.0f;
    float m_exposure = 0.0f;
    float m_contrast = 0.0f;
    GLuint m_picture = 0;
    int m_picture_width = 0;
    int m_picture_height = 0;
};
