#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clLineTracer;

// The developers' rival line maker: a rider alone on the work space's course (its
// obstacles in place, no rivals, no traffic, the race clock frozen) records the lines
// the CPU rivals will follow, each a chain of ground points with the speed ridden there
// (clLineTracer). Keys, each on its new press: 0x800 starts or stops a trace, 0x400
// cancels it or, while not tracing, switches the erase mode (the stick or handlebar
// choosing the line, START erasing it), 0x8 moves the bike half-way back to the start,
// 0x4 changes to the next bike type (each bike resumes where it was left), 0x20 drives in
// reverse, 0x100 leaves for the developers' top menu.
//
// When the developer leaves, the lines finished during the visit go whole to the course's
// rival line file, or to the scratch file (as "data/lua/cpu/line_config.lua" says); a
// visit without one, or a scene killed from outside, leaves the file as it was.
//
// Built and destroyed on the main thread, which also draws; `run` on the fiber's thread.
// The scene ends only the process-wide objects it made.
class clSeqLineMake : public clFiber {
public:
    static constexpr int TRACE_BIT = 0x800;
    static constexpr int CANCEL_BIT = 0x400;
    static constexpr int HOME_BIT = 0x8;
    static constexpr int BIKE_BIT = 0x4;
    static constexpr unsigned SELECT_UP_BIT = 0x40000000u;
    static constexpr unsigned SELECT_DOWN_BIT = 0x80000000u;

    clSeqLineMake();
    ~clSeqLineMake() override;

    void run(void*);
    void draw() override;

    // The current bike's step and pose; A is the transmission toggle, B and C the new
    // presses of input bits 128 and 64.
    void updatePlayer(float steer, float accel, float brake, bool a, bool b, bool c);
    // The next bike type (0..4 round), which becomes the work space's player.
    void changeBikeType();

    const clLineTracer& getTracer() const;
    int getBikeType() const;

private:
    struct stPimpl;

    void buildBikes_();
    void castShadow_();
    void buttons_();
    void ride_();
    void eraseSelect_();
    void toStart_();
    void yield();
    void drawLine();

    std::unique_ptr<stPimpl> m_pimpl;
};

// The line maker in a free slot, entered into the draw list; null when no slot is free.
clFiber* seqLineMake(clFiberManager& manager);
