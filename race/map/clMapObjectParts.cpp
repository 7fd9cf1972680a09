/*
 * Animates and draws the scenery parts that the courses share: glows, models with trails and the
 * start banner. Updating steps the models whatever the sector; the sector decides which trails are
 * visible, which glows are queued and whether the banner is drawn. The two draw methods read the
 * current GL modelview to place things relative to the camera, so the camera's view must be loaded
 * when they run. Glows are only handed over to the effect service here, while the banner is drawn
 * at once.
 */
#include "race/map/clMapObjectParts.h"

#include <cmath>

#include "common/draw/clDrawMotion.h"
#include "common/draw/clDrawNode.h"
#include "common/draw/clDrawObject.h"
#include "common/gl/glpack.h"
#include "race/clLap.h"
#include "race/clWorkSpace.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

// The banner's lettering changes once the player is past this point of the lap.
constexpr int START_LINE_POINT = 5;

clMatrix44f CurrentModelView()
{
    clMatrix44f view;
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    return view;
}

}  // namespace

// Only a pointer to the parameters is kept, so they must outlive the banner. The motion is made
// from null_model, which therefore has to stay declared before motion in the struct: members are
// initialised in declaration order.
stStartLine::stStartLine(const stStartLineParam& p)
    : param(&p),
      null_model(std::make_unique<clDrawObject>(p.null_file, true, false, false)),
      lamp_model(std::make_unique<clDrawObject>(p.lamp_file, true, false, false)),
      motion(null_model->createMotion(p.null_file, 0.0f, 1.0f)),
      word_model{std::make_unique<clDrawObject>(p.word_start, false, false, false),
                 std::make_unique<clDrawObject>(p.word_noword, false, false, false),
                 std::make_unique<clDrawObject>(p.word_goal, false, false, false)}
{
}

stStartLine::~stStartLine() = default;

stTailObject::stTailObject(const char* file) : model(std::make_unique<clDrawObject>(file, false, false, false))
{
    // The trail is made from the model, so the model comes first. Without an effect service the
    // tail stays null, and updateObjects checks for that.
    if (clEffectService* effects = clEffectService::getInstance()) {
        tail = effects->createTail(*model);
    }
}

stTailObject::~stTailObject() = default;

// The spans are views of the caller's tables, which must outlive this object. Models are built in
// table order, so entry i of m_glows or m_tails belongs to row i of its list; adding or removing
// one without the other would mix up the sectors.
clMapObjectParts::clMapObjectParts(std::span<const stObjectData> glows, std::span<const stObjectData> tails,
                                   const stStartLineParam& startLine)
    : m_glow_list(glows), m_tail_list(tails)
{
    m_start_line = std::make_unique<stStartLine>(startLine);
    for (const stObjectData& glow : glows) {
        m_glows.push_back(std::make_unique<clDrawObject>(glow.file, false, false, false));
    }
    for (const stObjectData& tail : tails) {
        m_tails.push_back(std::make_unique<stTailObject>(tail.file));
    }
}

clMapObjectParts::~clMapObjectParts() = default;

void clMapObjectParts::updateObjects()
{
    for (const std::unique_ptr<clDrawObject>& glow : m_glows) {
        glow->update();
    }
    const int sector = clEffectService::currentSector();
    for (std::size_t i = 0; i < m_tails.size(); ++i) {
        if (m_tails[i]->tail != nullptr) {
            m_tails[i]->tail->setVisible(CheckSector(sector, m_tail_list[i]));
        }
        m_tails[i]->model->update();
    }
}

void clMapObjectParts::updateStartLine()
{
    stStartLine& line = *m_start_line;
    clDrawMotion& motion = *line.motion;
    // The end is tested before the step, so the update that reaches the last frame still poses the
    // model there and the next one wraps to the start.
    if (motion.m_frame >= motion.m_end) {
        motion.setFrameToStart();
    }
    motion.shiftFrameToEnd();
    line.null_model->setMotion(&motion);
    line.null_model->effectMotion();
    line.null_model->update();
    line.lamp_model->update();
    updateStartLineState_();
}

void clMapObjectParts::updateStartLineState_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    if (work == nullptr) {
        return;
    }
    const clLap::_stlap* lap = clLap::searchStLap(work->getActivePlayer());
    if (lap == nullptr || lap->point <= START_LINE_POINT) {
        return;
    }
    // In the laps between the first and the last neither branch applies and the state stays as it
    // is. The first lap is tested first, so with a maximum of 1 lap this branch is the one taken.
    if (work->getLap() == 1) {
        m_start_line->state = stStartLine::STATE_NOWORD;
    } else if (work->getLap() == work->getMaxLap()) {
        m_start_line->state = stStartLine::STATE_GOAL;
    }
}

void clMapObjectParts::drawGlows()
{
    clEffectService* effects = clEffectService::getInstance();
    if (effects == nullptr) {
        return;
    }
    // Elements 2, 6 and 10 of the view are its backward axis in world coordinates.
    const clMatrix44f view = CurrentModelView();
    m_glow_matrix = clMatrix44f::identity();
    // A translation of Length along the backward axis moves the glows towards the camera: with an
    // unrotated view the axis is (0, 0, 1) and the offset (0, 0, 3).
    m_glow_matrix.m[12] = Length * view.m[2];
    m_glow_matrix.m[13] = Length * view.m[6];
    m_glow_matrix.m[14] = Length * view.m[10];
    const int sector = effects->getSector();
    for (std::size_t i = 0; i < m_glows.size(); ++i) {
        if (CheckSector(sector, m_glow_list[i])) {
            effects->pushGlow(m_glows[i].get(), &m_glow_matrix);
        }
    }
}

void clMapObjectParts::drawStartLine()
{
    stStartLine& line = *m_start_line;
    if (!CheckSector(clEffectService::currentSector(), line.param->first, line.param->last)) {
        return;
    }
    // The lamps turn with the view about the vertical axis, so that they face it.
    const clMatrix44f view = CurrentModelView();
    // For a level camera this is its turn about the vertical axis. An unrotated view has m[8] = 0
    // and m[10] = 1, so the yaw is 0 and the turn is the identity.
    const float yaw = std::atan2(view.m[8], view.m[10]);
    clMatrix44f turn{};
    turn.m[0] = turn.m[10] = std::cos(yaw);
    turn.m[2] = std::sin(yaw);
    turn.m[8] = -std::sin(yaw);
    turn.m[5] = turn.m[15] = 1.0f;
    for (int i = 0; i < line.param->null_num; ++i) {
        const clDrawNode* node = line.null_model->getNamedNode2(line.param->null_name[i]);
        // A name the model does not have costs only its own lamp; the others are still drawn.
        if (node == nullptr) {
            continue;
        }
        clMatrix44f place;
        node->getModelMatrix(place);
        *line.lamp_model->getMatrix() = place * turn;
        // One lamp model serves all the places, so its matrix is set anew before each draw.
        line.lamp_model->draw(false, true, 0.0f, 0.0f);
    }
    line.word_model[static_cast<std::size_t>(line.state)]->draw(true, true, 0.0f, 0.0f);
}
