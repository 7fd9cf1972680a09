/*
 * Checks the byte blocks that carry a btData or an egData: a filled struct is encoded into a
 * fixed-size array and decoded again, and the values must survive. Single bytes are pinned as
 * well, so a change in field offsets or in the zeroed padding shows up even when encoder and
 * decoder still agree with each other.
 */
#include "race/BattlePlayer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BattlePlayerTest, TheRuleBlocksRoundTripFieldByField)
{
    brn::btData bt{};
    bt.useFlag = 1;
    bt.leanBand = 3;
    bt.levelState = brn::BURNING_LEVEL_2;
    bt.judge = brn::BURNING_JUDGE_CHARGE;
    bt.point = 512;
    bt.tpoint[2] = 850;
    bt.dash = 12.5f;
    bt.speed[1] = 320.0f;
    bt.hitDown = 10.0f;
    uint8_t bytes[nsBattlePlayer::BURNING_TURN_SIZE];
    nsBattlePlayer::EncodeBurningTurn(bt, bytes);
    const brn::btData back = nsBattlePlayer::DecodeBurningTurn(bytes);
    // One raw comparison covers point and everything laid out after it, so a field added there is
    // checked too.
    EXPECT_EQ(std::memcmp(&back.point, &bt.point, sizeof(bt) - offsetof(brn::btData, point)), 0);
    EXPECT_EQ(back.leanBand, 3);
    EXPECT_EQ(back.levelState, brn::BURNING_LEVEL_2);
    EXPECT_EQ(back.judge, brn::BURNING_JUDGE_CHARGE);
    // The padding after the level state is written as 0.
    EXPECT_EQ(bytes[5] | bytes[6] | bytes[7], 0);
    EXPECT_EQ(bytes[offsetof(brn::btData, point)], 512 & 0xff);

    egData eg{};
    eg.engineDrive = true;
    eg.shiftedDown = true;
    eg.rpm = 8123.5f;
    eg.gear = 3;
    eg.dataSet = 2;
    uint8_t engine[nsBattlePlayer::ENGINE_SIZE];
    nsBattlePlayer::EncodeEngine(eg, engine);
    EXPECT_EQ(engine[0], 1);
    EXPECT_EQ(engine[1], 0);
    EXPECT_EQ(engine[4], 1);
    EXPECT_EQ(engine[5] | engine[6] | engine[7], 0);
    const egData again = nsBattlePlayer::DecodeEngine(engine);
    EXPECT_TRUE(again.engineDrive);
    EXPECT_FALSE(again.reverse);
    EXPECT_EQ(again.rpm, 8123.5f);
    EXPECT_EQ(again.gear, 3);
    EXPECT_EQ(again.dataSet, 2);
}

TEST(BattlePlayerTest, AnyFlagByteOtherThanZeroReadsAsSet)
{
    uint8_t engine[nsBattlePlayer::ENGINE_SIZE] = {};
    // A C++ bool may only hold 0 or 1, so the decoder has to test each byte against zero; copying
    // 0x7f straight into the struct would make reading the flag undefined.
    engine[offsetof(egData, reverse)] = 0x7f;
    engine[offsetof(egData, revLimit)] = 0xff;
    const egData block = nsBattlePlayer::DecodeEngine(engine);
    EXPECT_TRUE(block.reverse);
    EXPECT_TRUE(block.revLimit);
    EXPECT_FALSE(block.engineDrive);
}
