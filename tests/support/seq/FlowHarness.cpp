/*
 * Runs the main sequence flow on fake devices, with its children replaced by scripted ones. start
 * hands the flow a table whose entries lead to makeChild, which picks the script for the child's
 * name, records the creation and returns a fiber that plays it. frame advances the devices, runs
 * the fibers and draws; while they run, the fibers raise coins, buttons or errors on the harness.
 * Table entries are plain functions and reach the harness through l_harness, so one harness can be
 * current at a time.
 */
#include "tests/support/seq/FlowHarness.h"

#include <atomic>
#include <utility>

#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clCoin.h"
#include "common/io/clInputBits.h"
#include "common/io/clMenuInput.h"
#include "common/seq/clFiberManager.h"
#include "common/system/clAppSystem.h"
#include "race/clWorkSpace.h"
#include "race/clWorkSpaceService.h"
#include "seq/flow/clSeqMainThread.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeLampSwitch.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/network/FakeBattle.h"

namespace nsSystemJ8 {
extern std::atomic<bool> l_jvs_error;
}

namespace {

FlowHarness* l_harness = nullptr;
// The seat of the cabinet that asks to join in.
constexpr int JOIN_SEAT = 1;

// A child that plays its script.
class clScriptedChildThread : public clFiber {
public:
    void run(void*)
    {
        // Frame 1 is the fiber's first run, and a cause is raised before that frame's yield. With
        // 0 frames the loop is skipped, so no cause is raised and just the write remains.
        for (int frame = 1; frame <= m_script.frames; ++frame) {
            for (const auto& [at, cause] : m_script.causes) {
                if (at == frame) {
                    l_harness->raise(cause);
                }
            }
            yield();
        }
        // Reached on the run after the last frame, as the fiber's last act, so the results are in
        // the workspace before the child is gone.
        if (m_script.write) {
            m_script.write(*clWorkSpace::getInstance());
        }
    }

    stChildScript m_script;
};

// The table's function signature has no room for a child number, so the template fixes it; a child
// created without an argument is recorded with 0.
template <int CHILD>
clFiber* Scripted(clFiberManager& manager)
{
    return FlowHarness::makeChild(manager, static_cast<emFlowChild>(CHILD), 0);
}

template <int CHILD>
clFiber* ScriptedWith(clFiberManager& manager, int argument)
{
    return FlowHarness::makeChild(manager, static_cast<emFlowChild>(CHILD), argument);
}

template <std::size_t... CHILD>
stFlowChildTable MakeTable(std::index_sequence<CHILD...>)
{
    // Expands to one row per child number in the order of FlowChildren, so an index means the same
    // child in both tables.
    return {{{FlowChildren.child[CHILD].name, &Scripted<CHILD>, &ScriptedWith<CHILD>}...}};
}

}  // namespace

const stFlowChildTable& FlowHarness::children()
{
    static const stFlowChildTable table = MakeTable(std::make_index_sequence<CHILD_NUM>());
    return table;
}

FlowHarness::FlowHarness(bool graphics)
    : m_shell(std::make_unique<FakeShell>()), m_sounds(std::make_unique<SndCallRecorder>())
{
    clAppSystem::create();
    if (graphics) {
        m_graphics = std::make_unique<GraphicFrameStack>();
    }
    m_input = std::make_unique<FakeInputDevice>();
    m_lamps = std::make_unique<FakeLampSwitch>();
    m_coin = clCoin::create();
    m_work = std::make_unique<clWorkSpace>();
    m_race = std::make_unique<clWorkSpaceService>();
    m_book = std::make_unique<clBookKeeping>();
    m_manager = std::make_unique<clFiberManager>();
    m_lamps->frame = &m_frame;
    l_harness = this;
}

FlowHarness::~FlowHarness()
{
    // The manager goes first, while the workspace, coin and input its fibers may use still exist.
    // The input and lamps are members and go after this body.
    m_manager.reset();
    l_harness = nullptr;
    // The flag is global and would carry a raised board error into the next harness.
    nsSystemJ8::l_jvs_error = false;
    m_book.reset();
    m_race.reset();
    m_work.reset();
    clCoin::destroy();
    clAppSystem::destroy();
}

void FlowHarness::script(const std::string& name, const stChildScript& script) { m_scripts[name].push_back(script); }

void FlowHarness::scriptEvery(const std::string& name, const stChildScript& script) { m_every[name] = script; }

clSeqMainThread* FlowHarness::start() { return seqMainWith(*m_manager, children()); }

clFiber* FlowHarness::makeChild(clFiberManager& manager, emFlowChild child, int argument)
{
    FlowHarness& harness = *l_harness;
    const std::string name = FlowChildren.child[child].name;
    stChildScript script;
    std::deque<stChildScript>& queue = harness.m_scripts[name];
    // A queued script is used once; the standing one from scriptEvery serves when the queue is
    // empty, and a name with neither plays a default script.
    if (!queue.empty()) {
        script = queue.front();
        queue.pop_front();
    } else if (const auto every = harness.m_every.find(name); every != harness.m_every.end()) {
        script = every->second;
    }
    // Recorded before the outcome is known, so a refused child is listed too. The fiber is filled
    // in just for a child that runs its own code.
    harness.m_created.push_back({name, argument, harness.m_frame, harness.m_work->getCourse().getIndex(), nullptr});
    if (script.own) {
        const stFlowChild& entry = FlowChildren.child[child];
        clFiber* own = entry.create != nullptr ? entry.create(manager) : entry.createWith(manager, argument);
        harness.m_created.back().fiber = own;
        return own;
    }
    clScriptedChildThread* fiber = nullptr;
    if (script.refuse || !manager.createFiber(&fiber, nullptr)) {
        return nullptr;
    }
    fiber->m_script = script;
    manager.appendDrawList(fiber);
    return fiber;
}

void FlowHarness::raise(stChildScript::emCause cause)
{
    switch (cause) {
    case stChildScript::COIN:
        m_coin->addCoin(0, 1);
        break;
    case stChildScript::CREDIT:
        // Adds nothing if the credit already covers a start.
        while (!m_coin->checkCoin(0, clCoin::COST_START)) {
            m_coin->addCoin(0, 1);
        }
        break;
    case stChildScript::TEST:
        m_input->press(static_cast<int>(nsInputBit::TEST));
        break;
    case stChildScript::BOARD_ERROR:
        nsSystemJ8::l_jvs_error = true;
        break;
    case stChildScript::START:
        m_input->press(static_cast<int>(nsInputBit::VIEW_CHANGE));
        // Pressed by a child in frame 5, the button is there for the input update of frame 6 and
        // is released at the end of frame 6.
        m_start_frame = m_frame;
        break;
    case stChildScript::JOIN:
        battle().connect(JOIN_SEAT);
        battle().setGroup(JOIN_SEAT, battle().getGroup(battle().getPCBID()) + 1);
        battle().seat(JOIN_SEAT).setEntryRequest(true);
        break;
    case stChildScript::CALLED_OFF:
        battle().callOff();
        break;
    }
}

FakeBattle& FlowHarness::battle()
{
    if (m_battle == nullptr) {
        m_battle = std::make_unique<FakeBattle>();
    }
    return *m_battle;
}

void FlowHarness::frame()
{
    m_frame += 1;
    // Devices are updated before the fibers run, so a button a child presses reaches the input
    // update of the next frame.
    m_lamps->update();
    m_coin->update();
    m_input->update();
    if (clMenuInput* menu = clMenuInput::getInstance()) {
        menu->exec();
    }
    clGraphicFrame* graphics = m_graphics != nullptr ? clGraphicFrame::getInstance() : nullptr;
    if (graphics != nullptr) {
        graphics->beginSprite();
    }
    m_manager->run();
    const bool composed = graphics != nullptr && drawn() && m_composed;
    if (composed) {
        glClearDepth(1.0);
        graphics->bindSequence();
    }
    if (drawn()) {
        m_manager->drawList();
    }
    if (graphics != nullptr) {
        graphics->drawFader();
    }
    if (composed) {
        graphics->endFrame(true);
        GLClearMatrix();
    } else if (graphics != nullptr) {
        // Closes the beginSprite above on a frame that is not composed.
        graphics->endSprite();
    }
    // START is current for the one update after its press.
    if (m_start_frame != 0 && m_frame > m_start_frame) {
        m_input->release(static_cast<int>(nsInputBit::VIEW_CHANGE));
        m_start_frame = 0;
    }
}

int FlowHarness::runUntil(const std::function<bool()>& done, int limit)
{
    int count = 0;
    while (count < limit) {
        frame();
        count += 1;
        // Tested after the frame, so with a positive limit one frame runs even if the condition
        // already holds. A result equal to the limit can mean success on the last frame or no
        // success.
        if (done()) {
            break;
        }
    }
    return count;
}

int FlowHarness::runToChildren(std::size_t count, int limit)
{
    // Counts creations since the harness was built, not since this call.
    return runUntil([&] { return m_created.size() >= count; }, limit);
}

std::vector<std::string> FlowHarness::createdNames() const
{
    std::vector<std::string> names;
    for (const stCreated& entry : m_created) {
        names.push_back(entry.name);
    }
    return names;
}
