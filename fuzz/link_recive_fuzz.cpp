// Link datagrams as a cabinet receives them: runs of packets cut by their first byte,
// split anywhere, checksums right or wrong, handed seat by seat to the receiver, which
// dispatches each whole packet into the battle state.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "network/clLinkBattle.h"
#include "network/clReciver.h"

namespace {

// A battle state that reads every field of what it is handed.
class clSinkBattle final : public clLinkBattle {
public:
    int getPCBID() const override { return 0; }
    bool isServerPacket() const override { return false; }
    void reciveBATTLEserver(const _battleserver& record) override { sink_(record); }
    void reciveBATTLEmaster(const _battlemaster& record) override { sink_(record); }
    void reciveBATTLEdata(const _battledata& record) override { sink_(record); }
    void reciveBATTLEmenuServer(const _battlemenuserver& record) override { sink_(record); }
    void reciveBATTLEmenuMaster(const _battlemenumaster& record) override { sink_(record); }
    void reciveBATTLEmenuData(const _battlemenudata& record) override { sink_(record); }

private:
    template <class T>
    void sink_(const T& record)
    {
        const auto* bytes = reinterpret_cast<const volatile std::uint8_t*>(&record);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            m_sum = m_sum + bytes[i];
        }
    }
    volatile unsigned m_sum = 0;
    teSingletonRegistration<clLinkBattle> m_registration{this};
};

}  // namespace

// The input: datagrams, each a seat byte (any value), a 16-bit little-endian length and
// that many bytes (fewer at the input's end).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static clSinkBattle battle;
    clReciver reciver(4, 40960);
    std::size_t at = 0;
    while (at + 3 <= size) {
        const unsigned int seat = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        reciver.recive(seat % 6, reinterpret_cast<const char*>(data + at + 3), static_cast<int>(length));
        at += 3 + length;
    }
    return 0;
}
