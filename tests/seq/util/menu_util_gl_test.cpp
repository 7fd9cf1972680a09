// The 3D menu set-up (lights, view and camera from the script pair, and switching a
// group off again) and the preview buffers laid over the screen.
#include "seq/util/menu_util.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/draw/DebugDraw.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TempFolder.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// A relative path, used both to write the script and to load it, so both have to happen in the
// same working folder.
constexpr const char* SCREEN_SCRIPT = "data/lua/menu/screen.lua";

// The folders are made first because an output stream does not create them. The stream is a
// temporary that closes at the end of its statement, so the text is on disk before a script is
// loaded, and writing the same path again replaces the old text.
void WriteScript(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// The common script lights the scene (light n's red ambient is n + 1, its position
// x is 10 n) and aims a camera; the screen script moves the camera and its centre.
const std::string COMMON =
    "function GetLightAmbient(n, c) if c == 0 then return n + 1 end return 0.25 end\n"
    "function GetLightDiffuse(n, c) return 0.5 end\n"
    "function GetLightSpecular(n, c) return 0.75 end\n"
    "function GetLightPosition(n, c) if c == 0 then return 10 * n end return 5 end\n"
    "function GetLightAttenuation(n, c) return c + 1 end\n"
    "function GetCameraProjection(i) return 30 end\n"
    "function GetCameraPosition(c) return 99 end\n";

// The eye is passed as the text of a Lua table. Lua tables count from 1 and the component c from
// 0, hence c + 1: component 2 of the default eye is 100. The camera looks at the origin, and there
// is no projection function here, so that value has to come from the common script.
std::string Screen(float centreX, float centreY, const char* eye = "{0, 0, 100}")
{
    return "local eye = " + std::string(eye) +
           "\n"
           "function GetCameraPosition(c) return eye[c + 1] end\n"
           "function GetCameraView(c) return 0 end\n"
           "function GetCenter(i) if i == 0 then return " +
           std::to_string(centreX) + " end return " + std::to_string(centreY) + " end\n";
}

class MenuSetupTest : public GLTestContext {
protected:
    void SetUp() override
    {
        GLTestContext::SetUp();
        // A new light control for each test, made once the GL context exists, so that switches
        // turned on by one test do not reach the next.
        m_lights = std::make_unique<clLightControl>();
    }
    void TearDown() override { m_lights.reset(); }

    // Runs the set-up for one group and returns what it printed. An empty string therefore means
    // that neither script reported a failure.
    std::string setUp(enLightGroupID group, clMMVIEW* view, clMatrix44f* matrix)
    {
        testing::internal::CaptureStdout();
        nsMenuUtil::Setup3DParam(SCREEN_SCRIPT, group, view, matrix);
        return testing::internal::GetCapturedStdout();
    }

    TempWorkDir m_dir;
    std::unique_ptr<clLightControl> m_lights;
    // Starts with a projection of 45, which differs from the common script's 30, so a test can
    // tell whether the script's value was taken over. The middle of this view is (680, 384).
    clMMVIEW m_view{0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f};
    clMatrix44f m_matrix = clMatrix44f::identity();
};

TEST_F(MenuSetupTest, TheCommonLightsAndTheScreensCameraBothApplyAndTheScreenWinsATie)
{
    WriteScript(nsMenuUtil::CommonLuaFile, COMMON);
    WriteScript(SCREEN_SCRIPT, Screen(680.0f, 384.0f));
    // Light 4 is switched on beforehand, since otherwise the test could not tell a light left
    // alone from one switched off.
    m_lights->m_light_switch[LIGHT_GROUP_1][4] = true;
    EXPECT_EQ(setUp(LIGHT_GROUP_1, &m_view, &m_matrix), "");
    for (int n = 0; n < 4; ++n) {
        const clLight& light = m_lights->m_light[LIGHT_GROUP_1][n];
        EXPECT_EQ(light.ambient[0], static_cast<float>(n + 1)) << n;
        EXPECT_EQ(light.ambient[1], 0.25f) << n;
        EXPECT_EQ(light.diffuse[2], 0.5f) << n;
        EXPECT_EQ(light.specular[0], 0.75f) << n;
        EXPECT_EQ(light.ambient[3], 1.0f) << n;
        EXPECT_EQ(light.specular[3], 1.0f) << n;
        EXPECT_EQ(light.position[0], 10.0f * static_cast<float>(n)) << n;
        EXPECT_EQ(light.position[3], 1.0f) << n << ": a positional light";
        EXPECT_EQ(light.constantAttenuation, 1.0f) << n;
        EXPECT_EQ(light.linearAttenuation, 2.0f) << n;
        EXPECT_EQ(light.quadraticAttenuation, 3.0f) << n;
        EXPECT_TRUE(m_lights->m_light_switch[LIGHT_GROUP_1][n]) << n;
    }
    EXPECT_TRUE(m_lights->m_group_switch[LIGHT_GROUP_1]);
    EXPECT_TRUE(m_lights->m_light_switch[LIGHT_GROUP_1][4]) << "lights 4 to 7 are left alone";
    EXPECT_FALSE(m_lights->m_group_switch[LIGHT_GROUP_0]);
    EXPECT_EQ(m_lights->m_group, LIGHT_GROUP_0) << "the current group comes back";
    EXPECT_EQ(m_view.m_projection, 30.0f) << "only the common script gives it";
    // The common script would put the eye at (99, 99, 99). Both scripts define GetCameraPosition,
    // and the screen's definition has to win.
    const float eye[3] = {0.0f, 0.0f, 100.0f};
    const float target[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(m_matrix, nsMenuUtil::LookAt(eye, target)) << "the screen's camera, not the common 99s";
    // Seen from z = 100 towards the origin, the origin lies 100 in front of the eye. Element 14 is
    // the z translation of a column-major matrix, hence -100.
    EXPECT_EQ(m_matrix.m[14], -100.0f);
    EXPECT_EQ(m_view.m_clear_color[3], 0.0f);
}

TEST_F(MenuSetupTest, TheCentrePointShiftsThePerspectiveCentre)
{
    struct Case {
        float x, y, centreX, centreY;
    };
    WriteScript(nsMenuUtil::CommonLuaFile, COMMON);
    // The cases fit x / 680 - 1 and 1 - y / 384: the middle of the view gives 0, the point (0, 0)
    // gives (-1, 1) and the far corner (1, -1). The y axis turns over because the script counts
    // downwards and GL upwards. The same view is used throughout, so each pass has to overwrite
    // the centre of the one before.
    for (const Case& c : {Case{680, 384, 0, 0}, Case{0, 0, -1, 1}, Case{1360, 768, 1, -1}}) {
        WriteScript(SCREEN_SCRIPT, Screen(c.x, c.y));
        setUp(LIGHT_GROUP_0, &m_view, nullptr);
        EXPECT_EQ(m_view.m_center_x, c.centreX) << c.x;
        EXPECT_EQ(m_view.m_center_y, c.centreY) << c.y;
    }
}

TEST_F(MenuSetupTest, WithoutViewOrMatrixTheLightsAreStillSet)
{
    WriteScript(nsMenuUtil::CommonLuaFile, COMMON);
    WriteScript(SCREEN_SCRIPT, Screen(0.0f, 0.0f));
    // Null for the view and the matrix leaves those parts out. Light 3 is the last one set, and
    // its red ambient is 3 + 1.
    setUp(LIGHT_GROUP_2, nullptr, nullptr);
    EXPECT_EQ(m_lights->m_light[LIGHT_GROUP_2][3].ambient[0], 4.0f);
    EXPECT_TRUE(m_lights->m_group_switch[LIGHT_GROUP_2]);
}

TEST_F(MenuSetupTest, AnEyeOnItsTargetGivesZerosWithElement15AtOne)
{
    WriteScript(nsMenuUtil::CommonLuaFile, COMMON);
    WriteScript(SCREEN_SCRIPT, Screen(0.0f, 0.0f, "{0, 0, 0}"));
    // With the eye on its target there is no viewing direction to normalise. The matrix starts as
    // the identity, so the zeros on its diagonal show that the call did write it.
    setUp(LIGHT_GROUP_0, nullptr, &m_matrix);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(m_matrix.m[i], 0.0f) << i;
    }
    EXPECT_EQ(m_matrix.m[15], 1.0f);
}

TEST_F(MenuSetupTest, AScriptThatFailsIsReportedAndChangesNothing)
{
    struct Case {
        bool commonFails;
        std::string output;
    };
    const std::string common = nsMenuUtil::CommonLuaFile;
    // The expected text ends in a source name and a number for the place that reports the failure,
    // so the comparison depends on those numbers too.
    for (const Case& c : {Case{true, "clLuaObject::load is failed - " + common + "\nLua Open Error!! " + common +
                                         ":seq/util/menu_util 50\n"},
                          Case{false, std::string("clLuaObject::addOpen is failed - ") + SCREEN_SCRIPT +
                                          "\nLua Open Error!! " + SCREEN_SCRIPT + ":seq/util/menu_util 56\n"}}) {
        // Exactly one script is broken in each pass: the common one does not parse, while the
        // screen's parses and raises an error when run. In the second pass the common script is
        // good, yet its lights must not show, so nothing may be applied until both scripts have
        // loaded.
        WriteScript(common, c.commonFails ? "this is not lua" : COMMON);
        WriteScript(SCREEN_SCRIPT, c.commonFails ? Screen(0.0f, 0.0f) : "error('no')");
        // A fresh view and matrix for each pass, so a change made in one cannot hide in the next.
        clMMVIEW view{0, 0, 1360, 768, 45.0f, 1.0f, 80000.0f};
        clMatrix44f matrix = clMatrix44f::identity();
        EXPECT_EQ(setUp(LIGHT_GROUP_1, &view, &matrix), c.output);
        EXPECT_FALSE(m_lights->m_group_switch[LIGHT_GROUP_1]) << c.commonFails;
        EXPECT_FALSE(m_lights->m_light_switch[LIGHT_GROUP_1][0]) << c.commonFails;
        EXPECT_EQ(m_lights->m_light[LIGHT_GROUP_1][0].ambient[0], 0.0f) << c.commonFails;
        EXPECT_EQ(view.m_projection, 45.0f) << c.commonFails;
        EXPECT_EQ(view.m_clear_color[3], 0.0f) << c.commonFails;
        EXPECT_EQ(matrix, clMatrix44f::identity()) << c.commonFails;
    }
}

TEST_F(MenuSetupTest, ClearingAGroupSwitchesOnlyItAndItsFirstFourLightsOff)
{
    // Everything is switched on first, so each switch found off afterwards was turned off by the
    // call.
    for (int group = 0; group < LIGHT_GROUP_MAX; ++group) {
        m_lights->m_group_switch[group] = true;
        for (int light = 0; light < LIGHT_MAX; ++light) {
            m_lights->m_light_switch[group][light] = true;
        }
    }
    m_lights->m_light[LIGHT_GROUP_1][0].ambient[0] = 0.5f;
    nsMenuUtil::Clear3DParam(LIGHT_GROUP_1);
    EXPECT_EQ(m_lights->m_group, LIGHT_GROUP_0);
    for (int group = 0; group < LIGHT_GROUP_MAX; ++group) {
        EXPECT_EQ(m_lights->m_group_switch[group], group != 1) << group;
        for (int light = 0; light < LIGHT_MAX; ++light) {
            // Expected on for the other groups and, inside group 1, for lights 4 and up. Group 1,
            // light 3 is off and group 1, light 4 is on.
            EXPECT_EQ(m_lights->m_light_switch[group][light], group != 1 || light >= 4) << group << "/" << light;
        }
    }
    EXPECT_EQ(m_lights->m_light[LIGHT_GROUP_1][0].ambient[0], 0.5f) << "the records stay";
}

TEST_F(MenuSetupTest, ThePreviewBaseClearsItsGroupWhenItGoes)
{
    // Switched on by hand, so that the base's destructor has something to clear when the inner
    // block ends.
    m_lights->m_group_switch[LIGHT_GROUP_2] = true;
    m_lights->m_light_switch[LIGHT_GROUP_2][3] = true;
    { clMenu3DBase base(m_view, LIGHT_GROUP_2); }
    EXPECT_FALSE(m_lights->m_group_switch[LIGHT_GROUP_2]);
    EXPECT_FALSE(m_lights->m_light_switch[LIGHT_GROUP_2][3]);
}

TEST_F(MenuSetupTest, AModelsBoxHoldsTheVerticesOfEveryNodeWhereTheirNodesPlaceThem)
{
    // A box of half-size 1 placed at (10, 20, 30), and under it the same box 5 higher
    // and scaled by 2.
    ModelDesc model = BoxModel();
    model.topNodes[0].transform.translate = {10.0f, 20.0f, 30.0f};
    // A copy taken before the child is added, so it carries the parent's shape but not itself as a
    // child.
    ModelNodeDesc child = model.topNodes[0];
    child.id = "child";
    // The copy also brought the parent's translation along. Left in, it would count twice, since
    // the child is already placed under the parent.
    child.transform = {};
    child.transform.scale = {2.0f, 2.0f, 2.0f};
    child.transform.translate = {0.0f, 5.0f, 0.0f};
    model.topNodes[0].children.push_back(child);
    TempWorkDir dir;
    LinkProgramData(dir.path());
    WriteModelFile(dir.path(), "two_boxes.bin", model);
    const clDrawObject object("two_boxes.bin", false, true, false);
    const stMenu3DBox box = nsMenuUtil::ModelBox(object);
    ASSERT_FALSE(box.empty);
    // The parent spans 9 to 11, 19 to 21 and 29 to 31. The child's centre is (10, 25, 30) with
    // half-size 2, so it spans 8 to 12, 23 to 27 and 28 to 32. The lowest y therefore comes from
    // the parent and the other limits from the child.
    EXPECT_EQ((std::array<float, 3>{box.min[0], box.min[1], box.min[2]}), (std::array<float, 3>{8.0f, 19.0f, 28.0f}));
    EXPECT_EQ((std::array<float, 3>{box.max[0], box.max[1], box.max[2]}), (std::array<float, 3>{12.0f, 27.0f, 32.0f}));
    EXPECT_TRUE(nsMenuUtil::ModelBox(clDrawObject("missing.bin", false, true, false)).empty);
}

TEST_F(MenuSetupTest, ABoxCoversThePartOfTheViewportItsCornersProjectTo)
{
    struct Case {
        const char* name;
        bool perspective;
        float shiftX;
        stMenu3DBox box;
        stMenu3DRegion region;
    };
    // Regions are fractions of the viewport: with identity matrices x = -0.5 becomes (-0.5 + 1) /
    // 2 = 0.25. For the box in front the near face at depth 2 decides, as 1 / 2 reaches further
    // out than 1 / 3. A box that reaches behind the eye has no bounded projection and gets the
    // default region, the whole view.
    const Case cases[] = {
        {"centred", false, 0.0f, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false}, {0.25f, 0.25f, 0.75f, 0.75f}},
        {"moved right", false, 0.5f, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false}, {0.5f, 0.25f, 1.0f, 0.75f}},
        {"in front", true, 0.0f, {{-1.0f, -1.0f, -3.0f}, {1.0f, 1.0f, -2.0f}, false}, {0.25f, 0.25f, 0.75f, 0.75f}},
        {"round the eye", true, 0.0f, {{-1.0f, -1.0f, -3.0f}, {1.0f, 1.0f, 1.0f}, false}, {}},
        {"empty", false, 0.0f, {}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ViewportRegion is given the box alone and takes the matrices from the current GL state.
        // Both are loaded anew for each case, because an earlier one may have left a perspective
        // or a shift.
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        if (c.perspective) {
            // 90° across: a point at depth d reaches the edge at d to the side.
            glupackPerspective(90.0, 1.0, 0.5, 100.0);
        }
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glpackTranslatef(c.shiftX, 0.0f, 0.0f);
        const stMenu3DRegion region = nsMenuUtil::ViewportRegion(c.box);
        EXPECT_NEAR(region.x0, c.region.x0, 1e-5f);
        EXPECT_NEAR(region.y0, c.region.y0, 1e-5f);
        EXPECT_NEAR(region.x1, c.region.x1, 1e-5f);
        EXPECT_NEAR(region.y1, c.region.y1, 1e-5f);
    }
}

// The buffers laid over the window's own picture.
class MenuBufferTest : public GLTestContext {
protected:
    // The frame stack comes last, after the context and the linked program data, and TearDown
    // releases it before the fixture's members are destroyed.
    void SetUp() override
    {
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        m_graphics = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override { m_graphics.reset(); }

    // The window in blue, the whole 1360 × 768 view.
    static void clearScreen()
    {
        // Clearing acts on the bound target, so the window has to be bound first.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glViewport(0, 0, 1360, 768);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Opaque red over the left half of the bound target's view.
    static void drawLeftHalf() { drawRed({0.0f, 0.0f, 0.5f, 1.0f}); }
    // Opaque red over `part` of the bound target's view.
    static void drawRed(const stMenu3DRegion& part)
    {
        // State left by earlier drawing could texture, light, blend or reject the quad. With all
        // this off, the exact colour given below reaches the target.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glpackUseProgram(0);
        glpackMatrixMode(GL_PROJECTION);
        glpackLoadIdentity();
        // Maps 0 to 1 across the target's view, so a region's fractions serve as coordinates
        // whatever the size of the buffer.
        glupackOrtho2D(0.0, 1.0, 0.0, 1.0);
        glpackMatrixMode(GL_MODELVIEW);
        glpackLoadIdentity();
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        DrawQuad(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    // The whole window after `part` of the view was drawn through `buffer`, laid with
    // `region`.
    static std::vector<unsigned char> laid(clMenu3DBuffer& buffer, const stMenu3DRegion& part,
                                           const stMenu3DRegion& region)
    {
        clearScreen();
        // The region is set before bind, so it holds for the whole pass. Unbinding lays the buffer
        // over the window, which is why the pixels are read after that.
        buffer.m_region = region;
        buffer.bind();
        drawRed(part);
        buffer.unbind();
        // Four bytes a pixel make each row a multiple of four long, so GL's default packing adds
        // no padding and the size is exact.
        std::vector<unsigned char> window(1360 * 768 * 4);
        glReadPixels(0, 0, 1360, 768, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
        return window;
    }
    // Reads one pixel of the bound target, with y counted from the bottom as GL does.
    static std::array<int, 4> pixel(int x, int y)
    {
        unsigned char rgba[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    TempWorkDir m_dir;
    std::unique_ptr<GraphicFrameStack> m_graphics;
};

TEST_F(MenuBufferTest, TheBufferBlendsOverTheTargetWithItsAlphaAndLeavesItsEmptyPartsAlone)
{
    clearScreen();
    clMenu3DBuffer buffer(FBO_SELECT);
    buffer.m_alpha = 0.5f;
    buffer.bind();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), &buffer.m_frame_buffer);
    drawLeftHalf();
    buffer.unbind();
    glFinish();
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    const std::array<int, 4> left = pixel(200, 400);
    // Red at half alpha over blue gives about 0.5 × 255 in both channels; the tolerance of 2
    // allows for rounding.
    EXPECT_NEAR(left[0], 128, 2);
    EXPECT_NEAR(left[2], 127, 2);
    // Compared exactly: where nothing was drawn the buffer must add nothing to the blue, not even
    // a faint tint.
    EXPECT_EQ(pixel(1100, 400), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(MenuBufferTest, ASupersampledQuadOnTheLeftHalfOfTheViewLandsOnTheLeftHalfOfTheScreen)
{
    clearScreen();
    clMenu3DBufferMS buffer(FBO_COURSE_SELECT);
    buffer.m_alpha = 1.0f;
    buffer.bind();
    // Reading the error also clears it, so this check covers making and binding the buffer, and
    // the later one the drawing and unbinding.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    drawLeftHalf();
    buffer.unbind();
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(clFrameBufferObject::getCurrent(), nullptr);
    EXPECT_EQ(pixel(300, 100), (std::array<int, 4>{255, 0, 0, 255}));
    // The edge belongs at x = 680. This pixel is 10 to its left and the one at 700 is 20 to its
    // right, so a misplaced or wrongly scaled picture shows up.
    EXPECT_EQ(pixel(670, 700), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(700, 100), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(1300, 700), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(MenuBufferTest, KeptToTheRegionItsPictureCoversTheBufferLaysTheSamePixelsAsWhole)
{
    // Filtered edges included, and nothing left over from a frame before that filled
    // the whole buffer.
    const stMenu3DRegion right{0.6f, 0.5f, 0.61f, 0.9f};
    for (const bool supersampled : {false, true}) {
        SCOPED_TRACE(supersampled);
        std::unique_ptr<clMenu3DBuffer> buffer = supersampled ? std::make_unique<clMenu3DBufferMS>(FBO_COURSE_SELECT)
                                                              : std::make_unique<clMenu3DBuffer>(FBO_SELECT);
        buffer->m_alpha = 0.75f;
        const std::vector<unsigned char> whole = laid(*buffer, right, {});
        // Fills the entire buffer with red and lays it. If the next, narrower pass let any of that
        // through, its window would differ from the reference taken above.
        laid(*buffer, {}, {});
        EXPECT_TRUE(laid(*buffer, right, right) == whole);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

}  // namespace
