/*
 * Checks how link faults become lines on stdout: the first of a kind and seat is written at once,
 * and those noted in the second after it come out together as one line. Time passes only through
 * FakeClock, and a held back line appears when flush runs after its second. Stdout is captured
 * step by step so that each expectation sees just its own lines, while count gives totals that the
 * folding leaves alone.
 */
#include "network/clLinkFaults.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/common/FakeClock.h"

namespace {

// What one fault of each kind writes, and what a thousand more within the same second
// write once it is over.
TEST(LinkFaults, EachKindAndSeatWritesItsFirstFaultAtOnceAndTheRestOfTheSecondAsOneLine)
{
    struct Case {
        clLinkFaults::emKind kind;
        int seat;
        int detail;
        const char* first;
        const char* folded;
    };
    for (const Case& c : {
             Case{clLinkFaults::BUFFER_OVER, 1, 0, "buffer over:1\n", "buffer over:1 and 999 more\n"},
             Case{clLinkFaults::UNKNOWN_ID, 2, 7, "recive error code : 7 .network/reciver-285\n",
                  "recive error code : 9 .network/reciver-285 and 999 more\n"},
             Case{clLinkFaults::BAD_CHECKSUM, 3, 0, "check sum error:3\n", "check sum error:3 and 999 more\n"},
             Case{clLinkFaults::WRONG_SEAT, 0, 0, "seat error:0\n", "seat error:0 and 999 more\n"},
             Case{clLinkFaults::WRONG_ROLE, 1, 0, "role error:1\n", "role error:1 and 999 more\n"},
             Case{clLinkFaults::REFUSED, 2, 0, "record refused:2\n", "record refused:2 and 999 more\n"},
             Case{clLinkFaults::UNCONNECTED, 3, 0, "not connected:3\n", "not connected:3 and 999 more\n"},
         }) {
        FakeClock clock;
        clLinkFaults faults(clock);
        testing::internal::CaptureStdout();
        faults.note(c.kind, c.seat, c.detail);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.first) << c.first;
        testing::internal::CaptureStdout();
        for (int i = 0; i < 1000; ++i) {
            // 1000 steps of 0.0009 s make 0.9 s, so the second opened by the first fault is not
            // over and each flush must stay silent.
            clock.advance(0.0009);
            // The detail differs from the first fault's, 7 + 2 = 9 for UNKNOWN_ID, which shows
            // that the folded line carries the detail of a held back fault.
            faults.note(c.kind, c.seat, c.detail + 2);
            faults.flush();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.first;
        testing::internal::CaptureStdout();
        // 1.1 s after the first fault its second is over. The line stands for one fault itself, so
        // 1000 held back read as "and 999 more", and the second flush must find nothing left.
        clock.advance(0.2);
        faults.flush();
        faults.flush();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.folded) << c.first;
        EXPECT_EQ(faults.count(c.kind), 1001) << c.first;
    }
}

TEST(LinkFaults, SeatsAndKindsKeepTheirOwnSecondsAndAQuietSecondWritesTheNextFaultAtOnce)
{
    FakeClock clock;
    clLinkFaults faults(clock);
    testing::internal::CaptureStdout();
    // The fourth note repeats the kind and seat of the first, so it alone is held back.
    faults.note(clLinkFaults::BUFFER_OVER, 0);
    faults.note(clLinkFaults::BUFFER_OVER, 1);
    faults.note(clLinkFaults::REFUSED, 0);
    faults.note(clLinkFaults::BUFFER_OVER, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer over:0\nbuffer over:1\nrecord refused:0\n");
    testing::internal::CaptureStdout();
    clock.advance(clLinkFaults::LINE_SECONDS);
    faults.flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer over:0\n") << "one fault folded is its own line";
    testing::internal::CaptureStdout();
    clock.advance(clLinkFaults::LINE_SECONDS);
    faults.note(clLinkFaults::BUFFER_OVER, 1);
    faults.note(clLinkFaults::BUFFER_OVER, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "buffer over:1\nbuffer over:0\n");
    // Without a seat, count adds up the seats of a kind: three faults of seat 0 and two of seat 1.
    EXPECT_EQ(faults.count(clLinkFaults::BUFFER_OVER), 5);
    EXPECT_EQ(faults.count(clLinkFaults::UNKNOWN_ID), 0);
}

// The records of a role being handed over are no fault: counted, never written.
TEST(LinkFaults, RecordsOfARoleHandedOverAreCountedAndWriteNoLine)
{
    FakeClock clock;
    clLinkFaults faults(clock);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        faults.note(clLinkFaults::HANDED_OVER, 1);
        clock.advance(clLinkFaults::LINE_SECONDS);
        faults.flush();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, 1), 3);
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE), 0);
}

}  // namespace
