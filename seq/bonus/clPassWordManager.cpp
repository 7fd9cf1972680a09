/*
 * Turns progress values into a short code and back through one 25-bit buffer held as five 5-bit
 * symbols. createPassWord() packs the fields, adds the checksum, scrambles the bits and spells the
 * symbols; setPassWord() does the same steps backwards and stores the decoded fields only after
 * the last test has passed. Both directions overwrite the same buffer, but the finished code and
 * the decoded fields are separate, so making a code does not change what was last read.
 */
#include "seq/bonus/clPassWordManager.h"

#include <cstring>

namespace {

// The fields' positions and widths in the buffer.
constexpr int SELECTOR_AT = 1;
// The fields fill the buffer without gaps: check high at bit 0, selector 1-3, cleared flags 4-8,
// byte 9-16, count 17-23, check low at 24. Widening one means moving those after it.
constexpr int SELECTOR_BITS = 3;
constexpr int CLEARED_AT = 4;
constexpr int BYTE_AT = 9;
constexpr int BYTE_BITS = 8;
constexpr int COUNT_AT = 17;
constexpr int COUNT_BITS = 7;
constexpr int CHECK_LOW_AT = 24;
constexpr int CHECK_HIGH_AT = 0;
constexpr int SYMBOL_BITS = 5;
constexpr int SUM_MODULO = 4;

// `value` when within 0..limit − 1, else 0.
int InRange(int value, int limit) { return value >= 0 && value < limit ? value : 0; }

}  // namespace

clPassWordManager::clPassWordManager() = default;

// Position 0 is the top bit of the first symbol. Position 13 is in symbol 13 / 5 = 2, shifted
// right by 4 - 3 = 1.
bool clPassWordManager::bit_(int position) const
{
    return ((m_symbols[static_cast<std::size_t>(position / SYMBOL_BITS)] >> (4 - position % SYMBOL_BITS)) & 1) != 0;
}

void clPassWordManager::setBit_(int position, bool on)
{
    uint8_t& symbol = m_symbols[static_cast<std::size_t>(position / SYMBOL_BITS)];
    const auto mask = static_cast<uint8_t>(1u << (4 - position % SYMBOL_BITS));
    symbol = static_cast<uint8_t>(on ? symbol | mask : symbol & ~mask);
}

void clPassWordManager::setData(unsigned char value, int position, int count)
{
    if (count < 1 || position < 0 || position + count > BIT_NUM) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        setBit_(position + i, ((value >> (count - 1 - i)) & 1) != 0);
    }
}

int clPassWordManager::getData(int position, int count) const
{
    if (count < 1 || position < 0 || position + count > BIT_NUM) {
        return 0;
    }
    int value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 1) | (bit_(position + i) ? 1 : 0);
    }
    return value;
}

// Changes the buffer: the check bits are cleared so that they do not count in their own sum. A
// caller that still needs them has to read them first.
int clPassWordManager::getSum()
{
    setBit_(CHECK_HIGH_AT, false);
    setBit_(CHECK_LOW_AT, false);
    int sum = 0;
    for (uint8_t symbol : m_symbols) {
        sum += symbol;
    }
    return sum % SUM_MODULO;
}

void clPassWordManager::swapBit(int a, int b)
{
    if (a < 0 || a >= BIT_NUM || b < 0 || b >= BIT_NUM) {
        return;
    }
    const bool first = bit_(a);
    setBit_(a, bit_(b));
    setBit_(b, first);
}

// Undoing runs the swaps in reverse order, which stays correct even if pairs sharing a position
// are added; the present ten share none.
void clPassWordManager::scramble_(bool forward)
{
    constexpr int SWAP_NUM = static_cast<int>(std::size(cn_swap));
    for (int i = 0; i < SWAP_NUM; ++i) {
        const int* pair = cn_swap[forward ? i : SWAP_NUM - 1 - i];
        swapBit(pair[0], pair[1]);
    }
}

bool clPassWordManager::wordToData(const std::string& text)
{
    if (text.size() < CODE_LENGTH) {
        return false;
    }
    for (int i = 0; i < CODE_LENGTH; ++i) {
        const char* found = std::strchr(cn_codeTable, text[static_cast<std::size_t>(i)]);
        // strchr() also finds the terminating zero, so a '\0' in the text has to be refused
        // separately or it would give symbol 32, outside five bits.
        if (text[static_cast<std::size_t>(i)] == '\0' || found == nullptr) {
            return false;
        }
        m_symbols[static_cast<std::size_t>(i)] = static_cast<uint8_t>(found - cn_codeTable);
    }
    return true;
}

void clPassWordManager::dataToWord()
{
    m_code.assign(CODE_LENGTH, ' ');
    for (int i = 0; i < CODE_LENGTH; ++i) {
        m_code[static_cast<std::size_t>(i)] = cn_codeTable[m_symbols[static_cast<std::size_t>(i)]];
    }
}

// Example: selector 1, course 0 cleared, byte 0, count 1 sets bits 3, 4 and 23. The symbols 3, 0,
// 0, 0, 2 sum to 5, so the check is 1 and bit 24 is set. The swaps move 3 to 18, 23 to 14 and 24
// to 7, which spells BEBCA.
void clPassWordManager::createPassWord(int selector, bool cleared0, bool cleared1, bool cleared2, bool cleared3,
                                       bool cleared4, int byteValue, int countValue)
{
    m_symbols.fill(0);
    setData(static_cast<unsigned char>(InRange(selector, SELECTOR_MAX + 1)), SELECTOR_AT, SELECTOR_BITS);
    const bool cleared[COURSE_NUM] = {cleared0, cleared1, cleared2, cleared3, cleared4};
    for (int course = 0; course < COURSE_NUM; ++course) {
        setData(cleared[course] ? 1 : 0, CLEARED_AT + course, 1);
    }
    setData(static_cast<unsigned char>(InRange(byteValue, BYTE_LIMIT)), BYTE_AT, BYTE_BITS);
    setData(static_cast<unsigned char>(InRange(countValue, COUNT_LIMIT)), COUNT_AT, COUNT_BITS);
    const int sum = getSum();
    setData(static_cast<unsigned char>((sum >> 1) & 1), CHECK_HIGH_AT, 1);
    setData(static_cast<unsigned char>(sum & 1), CHECK_LOW_AT, 1);
    scramble_(true);
    dataToWord();
}

bool clPassWordManager::setPassWord(const std::string& text)
{
    if (!wordToData(text)) {
        return false;
    }
    scramble_(false);
    // Read before getSum(), which clears both bits.
    const int check = 2 * getData(CHECK_HIGH_AT, 1) + getData(CHECK_LOW_AT, 1);
    if (check != getSum()) {
        return false;
    }
    const int selector = getData(SELECTOR_AT, SELECTOR_BITS);
    // Three bits can hold up to 7, so 5 to 7 can pass the checksum and are refused here, before a
    // decoded field is touched.
    if (selector > SELECTOR_MAX) {
        return false;
    }
    m_selector = selector;
    for (int course = 0; course < COURSE_NUM; ++course) {
        m_cleared[static_cast<std::size_t>(course)] = getData(CLEARED_AT + course, 1) != 0;
    }
    m_byte = getData(BYTE_AT, BYTE_BITS);
    m_count = getData(COUNT_AT, COUNT_BITS);
    return true;
}

bool clPassWordManager::courseCleared(int course) const
{
    return course >= 0 && course < COURSE_NUM && m_cleared[static_cast<std::size_t>(course)];
}
