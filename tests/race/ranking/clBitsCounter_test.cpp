/*
 * Checks the bit packing that ranking records are stored with, using one sample structure. Its
 * single field list is walked by three visitors: one sums the widths, one writes the bits and one
 * reads them back. Because all three share that list, its order and widths are the stored layout.
 * The tests pin down the size, the exact bytes, the cutting of wide values, signed values and a
 * read that runs out of bytes.
 */
#include "race/ranking/clBitsCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A field list of odd widths: a signed 32-bit field across byte borders, narrow fields
// and padding.
struct stSample {
    int small = 0;     // 3 bits
    int wide = 0;      // 32 bits, two's complement
    uint16_t word = 0; // 16 bits
    int flag = 0;      // 1 bit

    // The order gives the layout: small takes bits 0 to 2, wide 3 to 34, word 35 to 50, flag 51,
    // and the padding 52 to 55.
    template <class VISITOR>
    void apply(VISITOR& visitor)
    {
        visitor.field("small", 3, small);
        visitor.field("wide", 32, wide);
        visitor.field("word", 16, word);
        visitor.field("flag", 1, flag);
        PadToByte(visitor);
    }
};

// The counting pass comes first because the writer works on a string that already has its full
// length.
std::string Pack(stSample sample)
{
    clBitsCounter counter;
    sample.apply(counter);
    std::string bytes(static_cast<size_t>(counter.getBytes()), '\0');
    clBitsWriter writer(bytes);
    sample.apply(writer);
    return bytes;
}

}  // namespace

TEST(BitsCounterTest, TheCountSumsTheWidthsAndThePadsFillTheLastByte)
{
    clBitsCounter counter;
    stSample sample;
    sample.apply(counter);
    EXPECT_EQ(counter.getBits(), 56);  // 52 bits and four pads
    EXPECT_EQ(counter.getBytes(), 7);
}

TEST(BitsCounterTest, FieldsArePackedLowBitFirstFromBitZeroUpwards)
{
    stSample sample;
    sample.small = 5;          // 101
    sample.wide = 1;           // bit 3
    sample.word = 0x8001;      // bits 35 and 50
    sample.flag = 1;           // bit 51
    const std::string bytes = Pack(sample);
    // Byte 0 is 5 plus bit 3, 0x0D. Bit 35 is bit 3 of byte 4, 0x08. Bits 50 and 51 are bits 2 and
    // 3 of byte 6, 0x0C. The braces keep the zero bytes, at which a plain literal would end.
    const std::string expected{0x0D, 0x00, 0x00, 0x00, 0x08, 0x00, 0x0C};
    EXPECT_EQ(bytes, expected);
}

TEST(BitsCounterTest, AValueWiderThanItsFieldKeepsItsLowBits)
{
    stSample sample;
    sample.small = 0xFF;
    // 0xFF cut to three bits is 7. The upper five bits belong to wide, which is 0, so nothing may
    // spill into them.
    EXPECT_EQ(Pack(sample)[0], 0x07);
}

TEST(BitsCounterTest, ReadingGivesBackWhatWasPackedWithSignedFullWidthFields)
{
    for (const int wide : {0, 1, -1, 0x7FFFFFFF, -0x7FFFFFFF - 1, 123456}) {
        stSample sample;
        sample.small = 6;
        sample.wide = wide;
        sample.word = 0xFFFE;
        sample.flag = 1;
        const std::string bytes = Pack(sample);
        stSample read;
        clBitsReader reader(bytes);
        read.apply(reader);
        EXPECT_TRUE(reader.isComplete());
        EXPECT_EQ(read.small, 6);
        EXPECT_EQ(read.wide, wide);
        EXPECT_EQ(read.word, 0xFFFE);
        EXPECT_EQ(read.flag, 1);
    }
}

TEST(BitsCounterTest, AFieldPastTheEndOfTheBytesIsNotReadAndTheReadFails)
{
    stSample sample;
    sample.small = 3;
    sample.wide = -2;
    sample.word = 0x1234;
    // Five bytes are 40 bits: wide ends at bit 34 and is whole, while word would need bits up to
    // 50.
    const std::string bytes = Pack(sample).substr(0, 5);  // ends inside "word"
    stSample read;
    // A value that was never packed, so that a partly read or zeroed field would show.
    read.word = 77;
    clBitsReader reader(bytes);
    read.apply(reader);
    EXPECT_FALSE(reader.isComplete());
    EXPECT_EQ(read.small, 3);
    EXPECT_EQ(read.wide, -2);
    EXPECT_EQ(read.word, 77);
}
