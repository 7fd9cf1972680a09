/*
 * Writes three fields and reads them back, checking the byte layout and what happens at the end of
 * the data.
 */
#include "common/util/ByteStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(ByteStreamTest, FieldsComeBackInOrderAndNoReadPassesTheEnd)
{
    clByteWriter out;
    out.write(int32_t{-2});
    out.write(1.5f);
    out.write(uint8_t{7});
    // Low byte first: -2 is fe ff ff ff and 1.5f, 0x3fc00000, is 00 00 c0 3f. The length 9 is
    // given because the literal contains zero bytes.
    ASSERT_EQ(out.bytes(), std::string("\xfe\xff\xff\xff\0\0\xc0\x3f\x07", 9));

    clByteReader in(out.bytes());
    int32_t number = 0;
    float real = 0.0f;
    uint8_t byte = 0;
    ASSERT_TRUE(in.read(number) && in.read(real));
    EXPECT_EQ(number, -2);
    EXPECT_EQ(real, 1.5f);
    int32_t tooLong = 99;
    EXPECT_FALSE(in.read(tooLong)) << "one byte left";
    EXPECT_EQ(tooLong, 99);
    EXPECT_EQ(in.remaining(), 1u);
    ASSERT_TRUE(in.read(byte));
    EXPECT_EQ(byte, 7);
    EXPECT_FALSE(in.readBytes(&byte, 1));
}
