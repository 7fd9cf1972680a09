// A steady race frame of the console allocates nothing: every allocation of this test
// program is counted while a test thread asks for it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clSpriteManager.h"
#include "race/clWorkSpace.h"
#include "race_console/clRaceConsole.h"
#include "tests/support/common/GLTestContext.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/SpriteProbe.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race_console/DataTree.h"

// The sanitizers bring their own allocators, which a program-wide replacement would
// split from the GL driver's; their builds leave the count out.
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define COUNT_ALLOCATIONS 1
namespace {

// Atomic because the replaced operators serve all threads of the program; the flag below is per
// thread, so allocations made by other threads, such as a driver's, stay out of the count.
std::atomic<long> l_allocations{0};
thread_local bool l_counting = false;

void* Allocate(std::size_t size)
{
    if (l_counting) {
        l_allocations.fetch_add(1);
    }
    // Asking malloc for zero bytes may return null, but operator new must return a usable pointer,
    // so the request becomes one byte. A real failure is reported by exception, as callers of new
    // expect.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

// The memory comes from malloc, so the matching deletes have to return it with free. The array and
// sized forms are replaced as well, to keep each pair consistent.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

class RaceConsoleFrameTest : public GLTestContext {
protected:
    void SetUp() override
    {
        // The base class comes first because it provides the GL context, and the data has to be in
        // place before the frame stack is built.
        GLTestContext::SetUp();
        LinkProgramData(m_dir.path());
        WriteRaceConsoleAnimations(m_dir.path());
        m_stack = std::make_unique<GraphicFrameStack>();
    }
    void TearDown() override { m_stack.reset(); }

    // One frame as a race runs it: a fresh parameter, update, draw into the normal list.
    static void Frame(clRaceConsole& console, int frame)
    {
        stConsoleUpdateParam param;
        // The values keep changing so that the meter's digits, needle and overlay are really
        // updated: speed runs from 100 to 299, the gear changes every 40 frames and the slipstream
        // level every 30.
        param.drawSpeed = 100.0f + static_cast<float>(frame % 200);
        param.drawRPM = 3000 + 37 * (frame % 200);
        param.gear = frame / 40 % 6;
        param.slipStreamLevel = frame / 30 % 4;
        console.update(param);
        clSpriteManager& list = *clGraphicFrame::getInstance()->getSpriteManager();
        list.begin();
        console.draw();
        list.end();
    }

    TempWorkDir m_dir;
    clWorkSpace m_work;
    std::unique_ptr<GraphicFrameStack> m_stack;
};

#ifdef COUNT_ALLOCATIONS
TEST_F(RaceConsoleFrameTest, ASteadyFrameAllocatesNothing)
{
    // The three bikes cover a needle meter, a bar meter and a bar meter with revolution digits.
    for (emBikeID bike : {BIKE_NAKED, BIKE_SUPER_SPORTS, BIKE_MOTARD}) {
        clRaceConsole console(clRaceConsole::TYPE_SINGLE, bike);
        console.startCountDown();
        console.setStart();
        // Sixty frames let containers reach their working size before counting begins. The 240
        // counted frames then pass through all six gears and all four slipstream levels.
        for (int frame = 0; frame < 60; ++frame) {
            Frame(console, frame);
        }
        l_allocations = 0;
        l_counting = true;
        for (int frame = 60; frame < 300; ++frame) {
            Frame(console, frame);
        }
        // Switched off before the expectation, whose own messages may allocate.
        l_counting = false;
        EXPECT_EQ(l_allocations.load(), 0) << bike;
    }
}
#endif

TEST_F(RaceConsoleFrameTest, TheDrawnHudEntersItsElementsSprites)
{
    clRaceConsole console(clRaceConsole::TYPE_SINGLE, BIKE_NAKED);
    console.startCountDown();
    console.setStart();
    stConsoleUpdateParam param;
    param.drawSpeed = 123.0f;
    param.drawRPM = 12000;
    console.update(param);
    clSpriteManager& list = *clGraphicFrame::getInstance()->getSpriteManager();
    list.begin();
    console.draw();
    // Taken between begin and end, while the list still holds what the draw entered.
    const std::vector<stProbedSprite> sprites = ProbeSprites();
    list.end();
    // A speed of 123 needs the digits 1, 2 and 3, images 1166 to 1168.
    for (int digit : {1, 2, 3}) {
        EXPECT_FALSE(SpritesOfImage(sprites, 1165 + digit).empty()) << digit;
    }
    // The naked needle at its third-person place, at +45 degrees for 12000 rpm.
    const std::vector<stProbedSprite> needle = SpritesOfImage(sprites, 1453);
    // Exactly one needle sprite is required before the first is read; an empty result would make
    // the lines below invalid.
    ASSERT_EQ(needle.size(), 1u);
    EXPECT_NEAR(needle[0].centreX, 1019.0f, 0.5f);
    EXPECT_NEAR(needle[0].centreY, 559.0f, 0.5f);
    EXPECT_NEAR(needle[0].rotation, 0.7853982f, 1e-3f);
}

}  // namespace
