#pragma once

#include <cstddef>
#include <cstdint>

#include "common/system/clClock.h"

// The far end of the JVS library's serial port for the fuzz targets: a socket pair
// stands in for the port, and a clock that moves only when slept on hands the library
// the next piece of the input each time its receiver waits for bytes. The input is a
// run of pieces, each a length byte followed by that many bytes. What the library sends
// is read and dropped.
class clJvsWire final : public clClockSource {
public:
    clJvsWire();
    ~clJvsWire() override;
    clJvsWire(const clJvsWire&) = delete;
    clJvsWire& operator=(const clJvsWire&) = delete;

    // Resets the library's state onto this port and takes a new input.
    void start(const std::uint8_t* data, std::size_t size);
    // True while pieces of the input wait to be sent.
    bool pending() const { return m_at < m_size; }

    double now() override { return m_now; }
    void sleepNs(std::int64_t nanoseconds) override;

private:
    void drain_();

    int m_library = -1;
    int m_board = -1;
    double m_now = 1000.0;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
};
