/*
 * Keeps a private image of the lamp switches and brightness values, which the setters change and
 * update copies into the board's record. Switch and brightness are separate: getBright gives 0 for
 * a lamp that is off, while update still writes its stored brightness. The destructor clears the
 * record directly, so no lamp output stays set there.
 */
#include "common/io/clJVLamp.h"

#include "common/draw/clConsole.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"

namespace {

constexpr int BOARD_NODE = 1;
constexpr int BRIGHT_CHANNEL = clSystemJ8::LAMP_BRIGHT_OUTPUT;

struct LampParam {
    uint8_t mask[3];  // in general-output bytes 0, 1 and 2
    int brightShift;  // of the brightness nibble in the analogue word; -1: none
};
// Rows follow emID, and each shift must match the packing in update, or printDebugFont shows
// another lamp's brightness.
const LampParam l_lamp_param[clJVLamp::ID_MAX] = {
    {{0x80, 0, 0}, -1}, {{0, 0x80, 0}, 12}, {{0, 0x40, 0}, 8}, {{0, 0x10, 0}, 0}, {{0, 0x20, 0}, 4},
};

bool IsLamp(int id) { return id >= 0 && id < clJVLamp::ID_MAX; }

bool MasksSet(const uint8_t* gout, int id)
{
    for (int i = 0; i < 3; ++i) {
        const uint8_t mask = l_lamp_param[id].mask[i];
        if (mask != 0 && (gout[i] & mask) != mask) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* const clJVLamp::LampName[ID_MAX] = {"VIEW", "TAIL2", "TAIL", "MUFFLER_WHITE", "MUFFLER_BLUE"};

clJVLamp::clJVLamp() = default;

clJVLamp::~clJVLamp()
{
    j8jvio_node& node = j8jvio[BOARD_NODE];
    node.adout[BRIGHT_CHANNEL] = 0;
    node.gout[0] = 0;
    node.gout[1] = 0;
    node.gout[2] = 0;
}

void clJVLamp::setSwitch(int id, bool on)
{
    if (!IsLamp(id)) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const uint8_t mask = l_lamp_param[id].mask[i];
        m_gout[i] = static_cast<uint8_t>(on ? m_gout[i] | mask : m_gout[i] & ~mask);
    }
}

void clJVLamp::setBright(int id, tBright bright)
{
    // VIEW has no brightness bits, so it keeps its initial 1, which getBright returns while it is
    // on.
    if (id >= TAIL2 && id < ID_MAX) {
        m_bright[id] = bright;
    }
}

bool clJVLamp::getSwitch(int id) const { return IsLamp(id) && MasksSet(m_gout, id); }

int clJVLamp::getBright(int id) const { return getSwitch(id) ? m_bright[id] : 0; }

void clJVLamp::update()
{
    j8jvio_node& node = j8jvio[BOARD_NODE];
    for (int i = 0; i < 3; ++i) {
        node.gout[i] = m_gout[i];
    }
    // Brightness 15, 8, 4 and 1 for TAIL2, TAIL, MUFFLER_BLUE and MUFFLER_WHITE packs to 0xF841; a
    // value above 15 would spill into the neighbouring lamp's bits.
    node.adout[BRIGHT_CHANNEL] = static_cast<uint16_t>(m_bright[TAIL2] << 12 | m_bright[TAIL] << 8 |
                                                       m_bright[MUFFLER_BLUE] << 4 | m_bright[MUFFLER_WHITE]);
}

void clJVLamp::printDebugFont()
{
    static const char* const Formats[ID_MAX] = {
        "LAMP VIEW           : %d", "LAMP TAIL2          : %d", "LAMP TAIL           : %d",
        "LAMP MUFFLER(WHITE) : %d", "LAMP MUFFLER(BLUE)  : %d",
    };
    const j8jvio_node& node = j8jvio[BOARD_NODE];
    for (int id = 0; id < ID_MAX; ++id) {
        int bright = 0;
        if (MasksSet(node.gout, id)) {
            const int shift = l_lamp_param[id].brightShift;
            // VIEW has no nibble, so it shows 15 when on. Shift 8 on 0xF841 gives 8 for TAIL.
            bright = shift < 0 ? 15 : (node.adout[BRIGHT_CHANNEL] >> shift) & 0xF;
        }
        clConsole::Print(1, 4, 10 + id, Formats[id], bright);
    }
}
