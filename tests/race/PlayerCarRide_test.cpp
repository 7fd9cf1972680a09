#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "race/clPlayerCar.h"
#include "tests/support/common/FreshProcess.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/PlayerCarFixtures.h"

// Every allocation of this test program is counted while a thread asks for it.
namespace {

std::atomic<long> l_allocations{0};
thread_local bool l_counting = false;

void* Allocate(std::size_t size)
{
    if (l_counting) {
        l_allocations.fetch_add(1);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

// The replacements pair malloc with free throughout; where the optimiser inlines one into
// a `new` expression it takes the pair for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int RIDE_FRAMES = 3600;
// The digest of the scripted ride's world and drawn matrices over all its frames. The
// physics step changes it; a change of the step updates it in the same commit.
constexpr uint64_t RIDE_DIGEST = 0x34775bcd4277ac4eull;

struct stRide {
    std::vector<uint64_t> frames;  // each frame's matrix digest
    uint64_t digest = 0;           // all frames' matrices
    long allocations = 0;          // made inside exec
    int laps = 0;
    bool jumped = false;
};

// The scripted ride: 3,600 frames round the ride oval from the start pose, over the ramp
// and its jump line, in automatic gear, as a race steps the player's body.
stRide Ride()
{
    const TempWorkDir dir;
    const clRideWorld world(dir.path());
    const stRidePose start = RideStartPose();
    const auto body = MakePlayerCar(start.x, start.z, start.heading);
    body->setLapRunner(world.runner());
    body->getMotion().automaticGear = true;
    stRide ride;
    uint64_t all = FRAME_DIGEST_SEED;
    for (int frame = 0; frame < RIDE_FRAMES; ++frame) {
        const stRideInput in = RideControl(*body, world.centreLine());
        const clPlayerCar::stMotion& mo = body->getMotion();
        l_counting = true;
        body->checkSripStream();
        body->setBurningTurnState(std::fabs(in.steer), in.accel, in.brake, body->getSpeedKM(false), mo.jumping);
        body->exec(in.steer, in.accel, in.brake, true, false, false, false, 0.0f, 0, 999.9f, false, false);
        l_counting = false;
        world.track(mo.matrix);
        ride.frames.push_back(FrameDigest(*body, FRAME_DIGEST_SEED));
        all = FrameDigest(*body, all);
        ride.jumped = ride.jumped || mo.jumping;
    }
    ride.digest = all;
    ride.allocations = l_allocations.load();
    ride.laps = body->getMotion().lineLaps;
    return ride;
}

std::filesystem::path RideFile(long parent, int run)
{
    return std::filesystem::temp_directory_path() /
           ("player_car_ride_" + std::to_string(parent) + "_" + std::to_string(run) + ".bin");
}

void WriteFrames(const std::filesystem::path& path, const std::vector<uint64_t>& frames)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(frames.data()),
              static_cast<std::streamsize>(frames.size() * sizeof(uint64_t)));
}

std::vector<uint64_t> ReadFrames(const std::filesystem::path& path)
{
    std::vector<uint64_t> frames(RIDE_FRAMES);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(frames.data()), static_cast<std::streamsize>(frames.size() * sizeof(uint64_t)));
    if (in.gcount() != static_cast<std::streamsize>(frames.size() * sizeof(uint64_t))) {
        frames.clear();
    }
    return frames;
}

}  // namespace

TEST(PlayerCarRideTest, TheRideGoesRoundTheOvalAndOverTheJumpWithoutAllocating)
{
    l_allocations = 0;
    const stRide ride = Ride();
    EXPECT_EQ(ride.allocations, 0) << "the step allocates nothing";
    EXPECT_GE(ride.laps, 1);
    EXPECT_TRUE(ride.jumped);
    EXPECT_EQ(ride.digest, RIDE_DIGEST);
}

TEST(PlayerCarRideTest, TwoRidesInFreshProcessesGiveTheSameMatricesEveryFrame)
{
    const long parent = getpid();
    for (int run = 0; run < 2; ++run) {
        ExpectAtProcessStart([run] {
            const stRide ride = Ride();
            WriteFrames(RideFile(getppid(), run), ride.frames);
            EXPECT_EQ(ride.digest, RIDE_DIGEST);
        });
    }
    const std::vector<uint64_t> first = ReadFrames(RideFile(parent, 0));
    const std::vector<uint64_t> second = ReadFrames(RideFile(parent, 1));
    std::filesystem::remove(RideFile(parent, 0));
    std::filesystem::remove(RideFile(parent, 1));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(RIDE_FRAMES));
    ASSERT_EQ(second.size(), first.size());
    for (int frame = 0; frame < RIDE_FRAMES; ++frame) {
        ASSERT_EQ(first[static_cast<std::size_t>(frame)], second[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
    // And the same as this process's own ride, whatever the tests before it did.
    const stRide here = Ride();
    EXPECT_EQ(here.frames, first);
}
