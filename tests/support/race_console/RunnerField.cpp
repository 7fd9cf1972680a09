/*
 * Keeps the lap tracker, the work space and a map from owner id to tracker slot in step. The
 * constructor sets up the course and tracker before a runner can be placed, and setPlayer goes
 * through place for owner 0. The tracker is reached by static calls, so two fields alive at once
 * would share it.
 */
#include "tests/support/race_console/RunnerField.h"

#include "race/clPlayerBike.h"
#include "race/clWorkSpace.h"
#include "race/setup/clCPUSetUp.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/race/DataTree.h"
#include "tests/support/race/RaceCameraScriptWriter.h"
#include "tests/support/race/RoundCourse.h"

clRunnerField::clRunnerField(const std::filesystem::path& root, clWorkSpace& work)
    : m_work(work), m_round(std::make_unique<clRoundCourse>(0, 40))
{
    WriteHandleScript(root.string(), 0.0f, 0.0f, 0.0f, 0.0f, TREE_STEERING_CURVE);
    WriteRaceCameraScript(root);
    m_set_up = MakeRoundCourseSetUp(root, 0, *m_round);
    clLap::create(0, work.getMaxLap(), false);
    work.setActivePlayer(0);
}

clRunnerField::~clRunnerField()
{
    // The bike is freed only after this body, so the work space lets go of it first.
    m_work.setPlayer(nullptr);
    clLap::destroy();
}

clPlayerBike& clRunnerField::setPlayer(float x, float z, float heading)
{
    // The assignment below destroys the previous bike, ending references returned earlier;
    // clearing the pointer keeps the work space from holding a dead one.
    m_work.setPlayer(nullptr);
    m_player = std::make_unique<clPlayerBike>(x, z, heading, 0);
    m_work.setPlayer(m_player.get());
    place(0, x, 0.0f, z);
    return *m_player;
}

clLap::_stlap& clRunnerField::place(int owner, float x, float y, float z)
{
    auto found = m_slots.find(owner);
    if (found == m_slots.end()) {
        const int slot =
            clLap::entry(owner, x, y, z, false, owner == 0 ? clLap::OWNER_PLAYER : clLap::OWNER_ENEMY, false);
        clLap::setState(slot, clLap::LAP_STATE_RACE);
        found = m_slots.emplace(owner, slot).first;
    }
    clLap::setPos(found->second, x, y, z);
    return *clLap::getStLap(found->second);
}

void clRunnerField::remove(int owner)
{
    // Erasing the slot makes a later place enter the owner anew; an unknown owner is ignored.
    if (const auto found = m_slots.find(owner); found != m_slots.end()) {
        clLap::del(found->second);
        m_slots.erase(found);
    }
}
