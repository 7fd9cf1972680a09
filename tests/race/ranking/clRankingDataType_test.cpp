/*
 * Pins down the stored form of ranking records, time attack and battle, and the limits on their
 * fields. Records built with setters become bytes through data() and go back through read(), while
 * the support writer encodes a fixture on its own, so the tests can feed in field values past the
 * limits. ExampleRecord() is the common starting point for the layout, read, length and sum tests.
 * The remaining tests cover the conversion of seconds, the default record and the handling of odd
 * transmission values.
 */
#include "race/ranking/clRankingDataType.h"

#include <gtest/gtest.h>

#include <string>

#include "race/ranking/clRankingContainerBT.h"
#include "race/ranking/clRankingContainerTA.h"
#include "tests/support/race/RankingWriter.h"

namespace {

using tRecordTA = clRankingDataType<clRankingContainerTA>;
using tRecordBT = clRankingDataType<clRankingContainerBT>;

// Appends value by value, so zero bytes stay inside the string; building it from a C string
// literal would stop at the first zero.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values) {
        bytes.push_back(static_cast<char>(v));
    }
    return bytes;
}

// Returns a fresh record on each call, so a test can call it repeatedly and still compare against
// the same field values.
tRecordTA ExampleRecord()
{
    tRecordTA record;
    record.setName(clEntryName(true, {0xFF21, 0xFF22, 0xFF23, 0x3000, 0x3000}));
    record.setBike(1);
    record.setTransmission(1);
    record.setId(3);
    record.setCourse(2);
    record.setTimeMs(83456);
    record.setBurningDash(5);
    return record;
}

}  // namespace

TEST(RankingDataTypeTest, RecordFilesAreTwentyOneAndEighteenBytes)
{
    EXPECT_EQ(tRecordTA::size(), 21);
    EXPECT_EQ(tRecordBT::size(), 18);
}

// Compares one record encoded in two ways, by data() and by the support writer, with the same
// literal bytes. Later tests pass the writer's output to read(), so class and writer have to agree
// on the layout. The file name puts the course before the id: course 2 and id 3 give 2-3.rank.
TEST(RankingDataTypeTest, TheExampleTimeAttackRecordIsStoredAsItsTwentyOneBytes)
{
    const tRecordTA record = ExampleRecord();
    const std::string expected = Bytes({0x35, 0x01, 0x21, 0xFF, 0x22, 0xFF, 0x23, 0xFF, 0x00, 0x30, 0x00,
                                        0x30, 0x69, 0x00, 0x00, 0x00, 0x40, 0x00, 0x46, 0x81, 0x02});
    EXPECT_EQ(record.data(), expected);
    EXPECT_EQ(record.getFileName(), "2-3.rank");
    stRankingFixture fixture;
    fixture.name = {0xFF21, 0xFF22, 0xFF23, 0x3000, 0x3000};
    fixture.bike = 1;
    fixture.transmission = 1;
    fixture.id = 3;
    fixture.course = 2;
    fixture.time = 83456;
    fixture.burningDash = 5;
    EXPECT_EQ(RankingBytesTA(fixture), expected);
}

TEST(RankingDataTypeTest, AReadRecordGivesBackItsFieldsAndItsSum)
{
    tRecordTA read;
    ASSERT_TRUE(read.read(ExampleRecord().data()));
    EXPECT_TRUE(tRecordTA::isSumValid(ExampleRecord().data()));
    EXPECT_EQ(read.getName().getChars(), ExampleRecord().getName().getChars());
    EXPECT_EQ(read.getBike(), 1);
    EXPECT_EQ(read.getTransmission(), 1);
    EXPECT_EQ(read.getId(), 3);
    EXPECT_EQ(read.getCourse(), 2);
    EXPECT_EQ(read.getTime(), 83456);
    EXPECT_EQ(read.getBurningDash(), 5);
    // The sum is what the first two bytes hold, low byte first: 0x35, 0x01 read as 0x0135.
    EXPECT_EQ(read.getCheckSum(), 0x0135);
}

TEST(RankingDataTypeTest, ReadFieldsAreBroughtWithinTheirLimits)
{
    struct Case {
        int bike, transmission, course, burningDash;
        int readBike, readTransmission, readCourse, readBurningDash;
    };
    // The first two cases exceed the limits, so bike 7 reads as 4, course 7 as 4 and burning dash
    // 127 as 99. The last case sits exactly on limits and must come back unchanged.
    for (const Case& c : {Case{5, 3, 5, 100, 4, 2, 4, 99}, Case{7, 2, 7, 127, 4, 2, 4, 99},
                          Case{4, 0, 0, 99, 4, 0, 0, 99}}) {
        stRankingFixture fixture;
        fixture.bike = c.bike;
        fixture.transmission = c.transmission;
        fixture.course = c.course;
        fixture.burningDash = c.burningDash;
        // The time has no such limit: 8388607, which is 2^23 - 1, comes back whole although it is
        // above the default record's 5999999. The id is signed, so -1 survives as well.
        fixture.time = 8388607;
        fixture.id = -1;
        tRecordTA read;
        ASSERT_TRUE(read.read(RankingBytesTA(fixture)));
        EXPECT_EQ(read.getBike(), c.readBike) << c.bike;
        EXPECT_EQ(read.getTransmission(), c.readTransmission) << c.transmission;
        EXPECT_EQ(read.getCourse(), c.readCourse) << c.course;
        EXPECT_EQ(read.getBurningDash(), c.readBurningDash) << c.burningDash;
        EXPECT_EQ(read.getTime(), 8388607);
        EXPECT_EQ(read.getId(), -1);
    }
}

TEST(RankingDataTypeTest, ABattleRecordReadsItsWinsUpToNineHundredNinetyNine)
{
    // 999 is the last count kept as it is; 1000 and 1023 both read as 999. Battle file names carry
    // the id alone, without a course.
    for (const int wins : {0, 1, 999, 1000, 1023}) {
        stRankingFixture fixture;
        fixture.win = wins;
        fixture.id = 7;
        tRecordBT read;
        ASSERT_TRUE(read.read(RankingBytesBT(fixture)));
        EXPECT_EQ(read.getWin(), wins > 999 ? 999 : wins);
        EXPECT_EQ(read.getFileName(), "7.rank");
    }
    // The opposite direction: a default record with only wins and id set must encode to the same
    // bytes as a fixture with only those two set.
    tRecordBT record = tRecordBT::makeDefault();
    record.setWin(12);
    record.setId(4);
    stRankingFixture fixture;
    fixture.win = 12;
    fixture.id = 4;
    EXPECT_EQ(record.data(), RankingBytesBT(fixture));
}

TEST(RankingDataTypeTest, BytesOfAnotherLengthReadAsNoRecordAndChangeNothing)
{
    const std::string bytes = ExampleRecord().data();
    // Lengths 0, 20, 22 and 18: empty, one byte short, one byte long, and the size of a battle
    // record. The time set beforehand shows that a refused read leaves the record's time alone.
    for (const std::string& other : {std::string(), bytes.substr(0, 20), bytes + '\0', bytes.substr(0, 18)}) {
        tRecordTA read;
        read.setTimeMs(1234);
        EXPECT_FALSE(read.read(other)) << other.size();
        EXPECT_EQ(read.getTime(), 1234);
    }
}

TEST(RankingDataTypeTest, AChangedByteAfterTheSumBreaksTheSum)
{
    const std::string bytes = ExampleRecord().data();
    // Starts at 2 because bytes 0 and 1 are the sum itself. Each round alters one byte of the
    // intact record, so every position after the sum is tried separately.
    for (size_t i = 2; i < bytes.size(); ++i) {
        EXPECT_FALSE(tRecordTA::isSumValid(ChangeRankingByte(bytes, i))) << i;
    }
}

// Truncation would lose a millisecond if the product fell just under a whole number. The nearest
// floats to 83.456 and 5999.999 both lie slightly above the decimal value (the second is about
// 5999.99902), so the results stay 83456 and 5999999. getKey() gives the time back in seconds.
TEST(RankingDataTypeTest, SetTimeTakesThousandTimesTheSecondsTruncated)
{
    tRecordTA record;
    record.setTime(83.456f);
    EXPECT_EQ(record.getTime(), 83456);
    record.setTime(5999.999f);
    EXPECT_EQ(record.getTime(), 5999999);
    EXPECT_FLOAT_EQ(record.getKey(), 5999.999f);
}

TEST(RankingDataTypeTest, TheDefaultRecordIsVarloOnTheSlowestTime)
{
    const tRecordTA record = tRecordTA::makeDefault();
    EXPECT_EQ(record.getName().getChars(), (clEntryName::tChars{0xFF36, 0xFF21, 0xFF32, 0xFF2C, 0xFF2F}));
    EXPECT_EQ(record.getTime(), 5999999);
    EXPECT_EQ(record.getCourse(), 0);
    EXPECT_EQ(record.getBurningDash(), 0);
    EXPECT_EQ(record.getBike(), 0);
    EXPECT_EQ(record.getTransmission(), 0);
    EXPECT_EQ(record.getId(), -1);
    // A default battle record starts with one win, not zero.
    EXPECT_EQ(tRecordBT::makeDefault().getWin(), 1);
}

// The setter does more than clamp: -1 becomes 2, where a clamp to 0..2 would give 0.
TEST(RankingDataTypeTest, ATransmissionOtherThanAutomaticOrManualIsKeptAsTwo)
{
    tRecordTA record;
    for (const auto& [given, kept] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 2}, {-1, 2}}) {
        record.setTransmission(given);
        EXPECT_EQ(record.getTransmission(), kept) << given;
    }
}
