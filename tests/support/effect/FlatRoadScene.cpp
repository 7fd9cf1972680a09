/*
 * Sets up a flat road scene for the light passes and measures what they draw. A test writes the
 * road file, places the camera with lookFrom, clears the pictures and runs its pass, then samples
 * road points with patch. Those samples depend on the current projection and modelview matrices,
 * so lookFrom must come first and the matrices must stay unchanged until the reading. Road files
 * go into the current directory.
 */
#include "tests/support/effect/FlatRoadScene.h"

#include <cstdint>
#include <string>

#include "common/draw/clConsole.h"
#include "common/draw/clGraphicFrame.h"
#include "common/fbo.h"
#include "common/math/clMatrix44f.h"
#include "effect/clCarHeadLight.h"
#include "effect/clCarHeadLightManager.h"
#include "effect/clEffectManager.h"
#include "effect/stCarEffectorParam.h"
#include "race/clEffCourseType.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/common/ModelFileWriter.h"
#include "tests/support/effect/EffectTreeWriter.h"
#include "tests/support/effect/GroundPose.h"

using nsSystem::nsMath::clMatrix44f;

void FlatRoadScene::SetUp()
{
    DrawTestScene::SetUp();
    m_stack = std::make_unique<GraphicFrameStack>();
    clConsole::Init();
}

void FlatRoadScene::TearDown()
{
    // Teardown runs in reverse order of creation: the view and console go while the frame stack
    // and the base scene still exist.
    m_view.reset();
    clConsole::Quit();
    m_stack.reset();
    DrawTestScene::TearDown();
}

void FlatRoadScene::writeFlatRoad(enRoadMaterial material, bool inSector)
{
    const float x = inSector ? SECTOR_ROAD_X : ROAD_X;
    const float z = inSector ? SECTOR_ROAD_Z : ROAD_Z;
    ModelDesc model = FlatRoadModel(x, z, ROAD_HALF);
    if (material != ROAD_UNTEXTURED) {
        constexpr std::uint8_t GREY = 128;
        const bool half = material == ROAD_TRANSLUCENT;
        // A name of its own per cover: the texture table shares textures by name.
        const std::string texture = half ? "flat_road_half.dds" : "flat_road.dds";
        stDdsFixture grey;
        grey.layout = enDdsLayout::RGBA8888;
        grey.red = grey.green = grey.blue = GREY;
        // 128 of 255 is about half cover for the translucent road; the plain and cut-out roads are
        // opaque and share one texture file.
        grey.alpha = half ? GREY : 255;
        WriteDdsTexture(".", texture, grey);
        model.textureNames = {texture};
        ModelMaterialDesc& surface = model.materials[0];
        surface.textures[0] = 0;
        // The texture's alpha is 1 throughout, which passes "greater than 0.5", so the road goes
        // through the alpha test without losing a pixel.
        if (material == ROAD_CUT_OUT) {
            surface.alphaTestEnable = 1;
            surface.alphaFunc = GL_GREATER;
            surface.alphaRef = 0.5f;
        }
        if (half) {
            surface.flags = 0x1;  // translucent
            surface.blendEnable = 1;
        }
    }
    const char* name =
        inSector ? clEffectManager::ModelParam[HIGHWAY].sectors[0].model : clEffCourseType(HIGHWAY).getRoadModel();
    WriteModelFile(".", name, model);
}

void FlatRoadScene::lookFrom(float x, float height, float z, float pitch)
{
    m_view = std::make_unique<clMMVIEW>(0, 0, 1360, 768, 60.0f, 1.0f, 80000.0f);
    m_view->setupView();
    m_view->setFrustum();
    // Selected after the frustum is set, so that the camera goes into the modelview matrix
    // whichever matrix was current.
    glpackMatrixMode(GL_MODELVIEW);
    glpackLoadIdentity();
    // The translation is issued last and so acts on points first. With height 100 and pitch 90,
    // the ground right below becomes (0, -100, 0), then (0, 0, -100), straight ahead.
    glpackRotatef(pitch, 1.0f, 0.0f, 0.0f);
    glpackTranslatef(-x, -height, -z);
}

std::array<int, 2> FlatRoadScene::onScreen(float x, float y, float z, int width, int height)
{
    float mv[16];
    float pr[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, mv);
    glpackGetFloatv(GL_PROJECTION_MATRIX, pr);
    const clMatrix44f clip = clMatrix44f::from(pr) * clMatrix44f::from(mv);
    const float* m = clip.m;
    // The matrix is column-major, so each row is read in steps of four. The point must lie in
    // front of the camera: w is divided by below and is not checked.
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    const float nx = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    const float ny = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    // y is flipped because clip space points up while rows count down. The centre of a 1360 × 768
    // target gives (680, 384), and ny = 1 gives row 0.
    return {static_cast<int>((nx * 0.5f + 0.5f) * static_cast<float>(width)),
            static_cast<int>((0.5f - ny * 0.5f) * static_cast<float>(height))};
}

std::array<double, 2> FlatRoadScene::patch(const clFrameBufferObject& target, float x, float z)
{
    const std::array<int, 2> at = onScreen(x, 0.0f, z, target.getWidth(), target.getHeight());
    // Four pixels each way around the centre make 9, so choose points that land at least that far
    // inside the target.
    const stPicture picture = ReadTargetRegion(target, at[0] - 4, at[1] - 4, 9, 9);
    double alpha = 0.0;
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            alpha += picture.at(px, py)[3];
        }
    }
    return {MeanLevel(picture), alpha / (picture.width * picture.height)};
}

void FlatRoadScene::clearPicture(float level)
{
    clFrameBufferObject& sequence = *clGraphicFrame::getInstance()->getBuffer();
    // Each swap brings up the other picture, so two rounds clear both and leave the first one
    // current again.
    for (int set = 0; set < 2; ++set) {
        sequence.bind();
        glClearColor(level, level, level, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sequence.unbind();
        sequence.swap();
    }
    // The clear colour is global GL state; this puts back GL's default for later clears.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

std::unique_ptr<clCarHeadLight> FlatRoadScene::headLightAt(clCarHeadLightManager& manager, float x, float z)
{
    std::unique_ptr<clCarHeadLight> light(manager.createLight(true, 1));
    // At 180 degrees the third axis is (sin, 0, cos) = (0, 0, -1), the way the camera looks. The
    // pose has to be set before update() is called.
    light->m_pose = GroundPose(x, z, 180.0f);
    light->m_pose.m[13] = 1.0f;
    light->update();
    return light;
}

stCarEffectorParam FlatRoadScene::neonScooter(clBikeModel& bike)
{
    stCarEffectorParam param;
    // Only the address is stored, so `bike` must outlive the returned parameters.
    param.model = &bike;
    param.owner = stCarEffectorParam::OWNER_PLAYER;
    param.bikeType = 2;
    param.color = 1;
    return param;
}
