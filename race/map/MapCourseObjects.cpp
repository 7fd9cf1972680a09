/*
 * Joins each course's object tables to the shared glow, tail and start-banner parts, and adds the
 * models only some courses have: looping animated models, a moon and a ferris wheel. Models are
 * loaded in the constructors; from then on update advances the state and draw shows it. Two
 * courses need only the shared parts, so they differ just in the tables they hand to a common
 * base.
 */
#include "race/map/MapCourseObjects.h"

#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "race/map/clFerrisWheel.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// N is deduced from the table, so a course can list more or fewer files freely. clAnimModel cannot
// be copied, hence the unique_ptr.
template <std::size_t N>
std::vector<std::unique_ptr<clAnimModel>> MakeAnims(const std::array<const char*, N>& files)
{
    std::vector<std::unique_ptr<clAnimModel>> anims;
    for (const char* file : files) {
        anims.push_back(std::make_unique<clAnimModel>(file));
    }
    return anims;
}

void UpdateAnims(const std::vector<std::unique_ptr<clAnimModel>>& anims)
{
    for (const std::unique_ptr<clAnimModel>& anim : anims) {
        anim->update();
    }
}

void DrawAnims(const std::vector<std::unique_ptr<clAnimModel>>& anims)
{
    for (const std::unique_ptr<clAnimModel>& anim : anims) {
        anim->draw();
    }
}

}  // namespace

clMapObjectHighway::clMapObjectHighway()
    : m_parts(nsHighway::GlowList, nsHighway::TailList, nsHighway::StartLineParam),
      m_anims(MakeAnims(nsHighway::AnimList))
{
}

clMapObjectHighway::~clMapObjectHighway() = default;

void clMapObjectHighway::update()
{
    m_parts.updateObjects();
    UpdateAnims(m_anims);
    m_parts.updateStartLine();
}

void clMapObjectHighway::draw()
{
    m_parts.drawGlows();
    DrawAnims(m_anims);
    m_parts.drawStartLine();
}

clMapObjectYukiyama::clMapObjectYukiyama()
    : m_moon_matrix{clMatrix44f::identity(), clMatrix44f::identity()},
      m_moon(std::make_unique<clDrawObject>(nsYukiyama::MOON_FILE, false, false, false)),
      m_parts(nsYukiyama::GlowList, nsYukiyama::TailList, nsYukiyama::StartLineParam),
      m_anims(MakeAnims(nsYukiyama::AnimList))
{
    m_moon->m_billboard = true;
    // Needed only while the constructor runs: the places are read out of its nodes into
    // m_moon_matrix.
    const clDrawObject places(nsYukiyama::MOON_NULL_FILE, false, false, false);
    for (std::size_t i = 0; i < m_moon_matrix.size(); ++i) {
        // If a node is not found, its matrix stays the identity set above and that moon is drawn
        // untransformed.
        if (const clDrawNode* node = places.getNamedNode2(nsYukiyama::MoonNullName[i])) {
            node->getModelMatrix(m_moon_matrix[i]);
        }
    }
}

// Defaulted here because the class header only forward-declares clDrawObject, and unique_ptr needs
// the complete type to delete it.
clMapObjectYukiyama::~clMapObjectYukiyama() = default;

void clMapObjectYukiyama::update()
{
    m_parts.updateObjects();
    UpdateAnims(m_anims);
    m_parts.updateStartLine();
}

void clMapObjectYukiyama::draw()
{
    m_parts.drawGlows();
    // One model serves both places, so its matrix must be overwritten before each draw.
    for (const clMatrix44f& place : m_moon_matrix) {
        *m_moon->getMatrix() = place;
        m_moon->draw(true, true, 0.0f, 0.0f);
    }
    DrawAnims(m_anims);
    m_parts.drawStartLine();
}

clMapObjectPlain::clMapObjectPlain(std::span<const stObjectData> glows, std::span<const stObjectData> tails,
                                   const stStartLineParam& startLine)
    : m_parts(glows, tails, startLine)
{
}

void clMapObjectPlain::update()
{
    m_parts.updateObjects();
    m_parts.updateStartLine();
}

void clMapObjectPlain::draw()
{
    m_parts.drawGlows();
    m_parts.drawStartLine();
}

clMapObjectHonmachi::clMapObjectHonmachi()
    : clMapObjectPlain(nsHonmachi::GlowList, nsHonmachi::TailList, nsHonmachi::StartLineParam)
{
}

clMapObjectFactory::clMapObjectFactory()
    : clMapObjectPlain(nsFactory::GlowList, nsFactory::TailList, nsFactory::StartLineParam)
{
}

clMapObjectWangan::clMapObjectWangan()
    : m_ferris_wheel(std::make_unique<clFerrisWheel>()),
      m_parts(nsWangan::GlowList, nsWangan::TailList, nsWangan::StartLineParam)
{
    // The wheel's constructor loads only the model; without init there is no lamp mesh and its
    // draw returns at once.
    m_ferris_wheel->init();
}

clMapObjectWangan::~clMapObjectWangan() = default;

void clMapObjectWangan::update()
{
    m_parts.updateObjects();
    m_parts.updateStartLine();
    m_ferris_wheel->update();
}

void clMapObjectWangan::draw()
{
    m_parts.drawGlows();
    m_parts.drawStartLine();
    m_ferris_wheel->draw();
}
