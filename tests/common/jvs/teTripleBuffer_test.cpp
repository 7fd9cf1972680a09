/*
 * Checks the hand-over of whole records from one writer to one reader. The writer fills back() and
 * calls publish(); the reader calls fetch() and then reads front(). Records published between two
 * fetches are skipped, and without a new one front() keeps the last.
 */
#include "common/jvs/teTripleBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct stRecord {
    int sequence;
    int copies[64];
};

TEST(TripleBuffer, TheReaderGetsTheNewestPublishedRecord)
{
    teTripleBuffer<stRecord> buffer;
    EXPECT_FALSE(buffer.fetch());
    EXPECT_EQ(buffer.front().sequence, 0);
    buffer.back().sequence = 1;
    buffer.publish();
    buffer.back().sequence = 2;
    buffer.publish();
    EXPECT_TRUE(buffer.fetch());
    EXPECT_EQ(buffer.front().sequence, 2);
    EXPECT_FALSE(buffer.fetch());
    EXPECT_EQ(buffer.front().sequence, 2);
}

TEST(TripleBuffer, ARecordIsNeverSeenHalfWrittenWhileBothSidesRun)
{
    teTripleBuffer<stRecord> buffer;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int sequence = 1; sequence <= 20000; ++sequence) {
            stRecord& record = buffer.back();
            record.sequence = sequence;
            for (int& copy : record.copies) {
                copy = sequence;
            }
            buffer.publish();
        }
        done = true;
    });
    int last = 0;
    bool torn = false;
    bool backwards = false;
    for (;;) {
        // The flag is read before the fetch. If it is already set, the last publish has happened
        // and this fetch must deliver 20000; reading it afterwards could end the loop on an older
        // record.
        const bool finished = done;
        buffer.fetch();
        const stRecord& record = buffer.front();
        for (int copy : record.copies) {
            torn = torn || copy != record.sequence;
        }
        backwards = backwards || record.sequence < last;
        last = record.sequence;
        if (finished) {
            break;
        }
    }
    writer.join();
    EXPECT_FALSE(torn);
    EXPECT_FALSE(backwards);
    EXPECT_EQ(last, 20000);
}

}  // namespace
