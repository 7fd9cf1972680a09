/*
 * Checks a five-character code that packs a selector, five course flags, a byte value and a count
 * into 25 bits, five bits to a character. Make goes through createPassWord, which zeroes values
 * out of range, while Forge writes the bits itself to get codes the maker would not give. Both
 * kinds are handed to setPassWord, and ExpectDecoded compares what the reader then holds. The last
 * test works on the bit buffer directly.
 */
#include "seq/bonus/clPassWordManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tCode = clPassWordManager;

struct stValues {
    int selector;
    bool cleared[5];
    int byteValue;
    int countValue;
};

std::string Make(const stValues& v)
{
    clPassWordManager maker;
    maker.createPassWord(v.selector, v.cleared[0], v.cleared[1], v.cleared[2], v.cleared[3], v.cleared[4], v.byteValue,
                         v.countValue);
    return maker.getPassWord();
}

void Scramble(clPassWordManager& code)
{
    // The pairs are applied in table order, since swaps that share a position would give another
    // result in another order.
    for (const auto& pair : tCode::cn_swap) {
        code.swapBit(pair[0], pair[1]);
    }
}

// A code written field by field: any selector, and check bits that match the sum or not.
std::string Forge(int selector, bool goodCheck)
{
    clPassWordManager code;
    code.setData(static_cast<unsigned char>(selector), 1, 3);
    code.setData(1, 5, 1);
    code.setData(77, 9, 8);
    // The sum is taken before bits 0 and 24 are written. XOR with 1 flips only its low bit, so a
    // bad code differs from a good one in bit 24 alone.
    const int sum = code.getSum() ^ (goodCheck ? 0 : 1);
    code.setData(static_cast<unsigned char>((sum >> 1) & 1), 0, 1);
    code.setData(static_cast<unsigned char>(sum & 1), 24, 1);
    // The swaps come after every field is placed and before dataToWord turns the buffer into
    // characters; a field written later would land on a scrambled position.
    Scramble(code);
    code.dataToWord();
    return code.getPassWord();
}

void ExpectDecoded(const clPassWordManager& code, const stValues& v, const std::string& what)
{
    EXPECT_EQ(code.getSelector(), v.selector) << what;
    for (int course = 0; course < 5; ++course) {
        EXPECT_EQ(code.courseCleared(course), v.cleared[course]) << what << " course " << course;
    }
    EXPECT_EQ(code.getByteValue(), v.byteValue) << what;
    EXPECT_EQ(code.getCountValue(), v.countValue) << what;
}

}  // namespace

TEST(clPassWordManager, TheAlphabetHasThirtyTwoDistinctCharactersAndTheSwapsStayInTheBuffer)
{
    const std::string alphabet = tCode::cn_codeTable;
    ASSERT_EQ(alphabet.size(), 32u);
    for (char c : alphabet) {
        // First and last position agree only if the character occurs once; a repeat would make its
        // five-bit value ambiguous when read back.
        EXPECT_EQ(alphabet.find(c), alphabet.rfind(c)) << c;
    }
    for (const auto& pair : tCode::cn_swap) {
        EXPECT_TRUE(pair[0] >= 0 && pair[0] < 25 && pair[1] >= 0 && pair[1] < 25);
    }
}

TEST(clPassWordManager, ValuesInRangeReadBack)
{
    const stValues cases[] = {
        {0, {false, false, false, false, false}, 0, 0},
        {4, {true, true, true, true, true}, 255, 99},
        {2, {true, false, true, false, false}, 128, 57},
        {1, {false, true, false, false, true}, 3, 1},
    };
    for (const stValues& v : cases) {
        const std::string code = Make(v);
        ASSERT_EQ(code.size(), 5u);
        EXPECT_EQ(code.find_first_not_of(tCode::cn_codeTable), std::string::npos) << code;
        clPassWordManager reader;
        EXPECT_TRUE(reader.setPassWord(code)) << code;
        ExpectDecoded(reader, v, code);
    }
}

TEST(clPassWordManager, ValuesOutOfRangeAreCodedAsZero)
{
    // Course 1 stays set, so equal codes also show that a bad value clears only its own field.
    // Zeroing is not truncation either: the low eight bits of 300 would give 44.
    const stValues zero = {0, {false, true, false, false, false}, 0, 0};
    const struct {
        const char* what;
        stValues given;
    } cases[] = {
        {"selector 7", {7, {false, true, false, false, false}, 0, 0}},
        {"byte 300", {0, {false, true, false, false, false}, 300, 0}},
        {"count 150", {0, {false, true, false, false, false}, 0, 150}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Make(c.given), Make(zero)) << c.what;
        clPassWordManager reader;
        ASSERT_TRUE(reader.setPassWord(Make(c.given))) << c.what;
        ExpectDecoded(reader, zero, c.what);
    }
}

TEST(clPassWordManager, ARejectedCodeLeavesTheDecodedFields)
{
    const stValues kept = {3, {true, false, false, true, false}, 200, 42};
    std::string foreign = Make(kept);
    foreign[2] = 'O';
    const struct {
        const char* what;
        std::string code;
    } cases[] = {
        {"a letter outside the alphabet", foreign},
        {"lower case", "abcde"},
        {"too short", Forge(2, true).substr(0, 4)},
        {"wrong check bits", Forge(2, false)},
        {"selector 5", Forge(5, true)},
        {"selector 6", Forge(6, true)},
        {"selector 7", Forge(7, true)},
    };
    // One reader serves all the cases, so the kept values must survive every rejection in turn,
    // not just the first.
    clPassWordManager reader;
    ASSERT_TRUE(reader.setPassWord(Make(kept)));
    for (const auto& c : cases) {
        EXPECT_FALSE(reader.setPassWord(c.code)) << c.what;
        ExpectDecoded(reader, kept, c.what);
    }
    // Guards the cases above: were Forge itself wrong, its codes would be refused for the wrong
    // reason. Accepting this one replaces the kept byte value 200 with 77.
    EXPECT_TRUE(reader.setPassWord(Forge(2, true))) << "the forged code itself is sound";
    EXPECT_EQ(reader.getByteValue(), 77);
}

TEST(clPassWordManager, TheBufferIgnoresFieldsOutsideItsTwentyFiveBits)
{
    clPassWordManager code;
    // Bits 20 to 25 would run one past the last bit, 24, and the whole write is dropped rather
    // than clipped, so bits 20 to 24 stay 0.
    code.setData(0xff, 20, 6);
    code.setData(0xff, 3, 0);
    code.swapBit(0, 25);
    EXPECT_EQ(code.getData(0, 25), 0);
    EXPECT_EQ(code.getData(20, 6), 0);
    // 22 + 3 is exactly 25, the last range that fits.
    code.setData(0x5, 22, 3);
    EXPECT_EQ(code.getData(22, 3), 5);
    // The first position holds the highest bit: 5 is 1, 0, 1 from bit 22 on, and swapping the
    // first two gives 0, 1, 1, which reads as 3.
    code.swapBit(22, 23);
    EXPECT_EQ(code.getData(22, 3), 3);
}
