#include "seq/attract/TutorialPages.h"

namespace nsTutorial {

void clPageMachine::start(int scene)
{
    m_done = false;
    m_scene = scene;
    m_step = 0;
    m_hold = 0;
}

const stPageStep& clPageMachine::current() const { return SceneList[m_scene][static_cast<std::size_t>(m_step)]; }

bool clPageMachine::update(bool animationsEnded)
{
    if (m_done || !animationsEnded) {
        return false;
    }
    // A hold of n frames moves on in the n-th frame after both ended (at once for 0).
    if (++m_hold < current().hold) {
        return false;
    }
    m_hold = 0;
    if (m_step + 1 >= static_cast<int>(SceneList[m_scene].size())) {
        m_done = true;
        return false;
    }
    ++m_step;
    return true;
}

}  // namespace nsTutorial
