/*
 * Writes the head lights' projector texture and the script with their strength, the latter through
 * the tyre marks' script writer.
 */
#include "tests/support/effect/HeadLightTreeWriter.h"

#include <string>

#include "effect/clCarHeadLightManager.h"
#include "tests/support/common/DdsWriter.h"
#include "tests/support/effect/ScreenEffectTextureWriter.h"
#include "tests/support/effect/TireLineTreeWriter.h"

void WriteHeadLightTree(const std::filesystem::path& root)
{
    // Once clamped, alpha is 1 out to a third of the radius, 0.75 halfway and 0 at the rim.
    WriteSpriteDds(root.string(), std::string("data/texture/") + clCarHeadLightManager::TEXTURE,
                   AlphaPicture([](float radius, float) { return 1.5f - 1.5f * radius; }));
    WriteCarEffectorScript(root, HEAD_LIGHT_TREE_RATE);
}
