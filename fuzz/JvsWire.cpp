/*
 * Feeds a recorded input to the JVS library over a socket pair, using the library's own waiting as
 * the trigger. The constructor installs the object as the library's clock, start resets the
 * library for each input, and each sleepNs then delivers at most one piece.
 */
#include "fuzz/JvsWire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "common/jvs/j8jvio.h"
#include "common/jvs/j8jvioInternal.h"

clJvsWire::clJvsWire()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) {
        throw std::runtime_error("socketpair");
    }
    m_library = ends[0];
    m_board = ends[1];
    j8JvioSetClock(*this);
}

clJvsWire::~clJvsWire()
{
    j8JvioSetClock(MonotonicClock());
    ::close(m_library);
    ::close(m_board);
}

void clJvsWire::drain_()
{
    std::uint8_t scratch[1024];
    // Both ends are non-blocking, so read fails once the socket is empty and ends the loop.
    while (::read(m_board, scratch, sizeof(scratch)) > 0) {
    }
    while (::read(m_library, scratch, sizeof(scratch)) > 0) {
    }
}

void clJvsWire::start(const std::uint8_t* data, std::size_t size)
{
    drain_();
    m_data = data;
    m_size = size;
    m_at = 0;
    j8jvio_info = j8jvio_state{};
    // Set after the reset above, which would overwrite it.
    j8jvio_info.fd = m_library;
    JvioClr();
    nsJvio::resetExchange();
}

void clJvsWire::sleepNs(std::int64_t nanoseconds)
{
    m_now += static_cast<double>(nanoseconds) * 1e-9;
    std::uint8_t scratch[1024];
    while (::read(m_board, scratch, sizeof(scratch)) > 0) {
    }
    if (!pending()) {
        return;
    }
    const std::size_t length = m_data[m_at++];
    // A length of 200 with 5 bytes left sends those 5; a zero length makes a wait in which nothing
    // arrives.
    const std::size_t available = length < m_size - m_at ? length : m_size - m_at;
    if (available > 0 && ::write(m_board, m_data + m_at, available) < 0) {
        throw std::runtime_error("write");
    }
    m_at += available;
}
