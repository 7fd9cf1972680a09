#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/file/clFileSaveSystem.h"
#include "common/system/clAppSystem.h"
#include "tests/support/common/FakeShell.h"
#include "tests/support/common/KilledWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

const char* const Name = "ranking/ta/course0.bin";

// Record n: its number, then a filler whose length and byte depend on n, so that a
// mixed or cut record cannot pass for a whole one.
std::string Record(long n)
{
    const std::string head = "seq=" + std::to_string(n) + "\n";
    return head + std::string(500 + (n * 37) % 3000, static_cast<char>('a' + n % 26));
}

// The number of the record the save holds; -1 when it holds no whole record.
long ReadRecordNumber()
{
    clFileSaveSystem file(Name, "rb");
    if (!file.isOpen()) {
        return -1;
    }
    const std::string payload = file.m_stream.str();
    long n = -1;
    if (std::sscanf(payload.c_str(), "seq=%ld\n", &n) != 1 || n < 0 || payload != Record(n)) {
        return -1;
    }
    return n;
}

[[noreturn]] void WriteForever(long last)
{
    clAppSystem::setSyncer([](const std::string&) { return true; });
    for (long n = last + 1;; ++n) {
        clFileSaveSystem file(Name, "wb", true);
        const std::string payload = Record(n);
        file.write(payload.data(), 1, static_cast<unsigned>(payload.size()));
    }
}

}  // namespace

// The closest this machine comes to a power cut: the writer dies at random moments of
// its save, and the record read afterwards is always a whole one, old or new.
TEST(SaveKillTest, KilledMidWriteLeavesTheOldOrTheNewRecord)
{
    TempWorkDir dir;
    MakeSaveArea(dir.path());
    FakeShell recorder;
    {
        clFileSaveSystem file(Name, "wb");
        const std::string first = Record(0);
        file.write(first.data(), 1, static_cast<unsigned>(first.size()));
    }
    std::mt19937 random(20091212u);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    const int Kills = 300;
    long last = 0;
    int progressed = 0;
    int copiesApart = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        // Now and then a longer life, so that saves finish even on a loaded machine.
        // Now and then a life long enough for a whole install even on a disk kept busy by
        // other processes.
        const int lifeUs = kill % 50 == 49 ? 1000000 : delayUs(random);
        ASSERT_TRUE(KillWriterAfter(lifeUs, [last] { WriteForever(last); }));

        const long now = ReadRecordNumber();
        ASSERT_GE(now, last) << "after kill " << kill << ": no whole record, or an older one";
        progressed += now > last ? 1 : 0;
        const std::string save0 = ReadDataFile(dir.path(), std::string("save0/") + Name);
        copiesApart += save0 != ReadDataFile(dir.path(), std::string("save1/") + Name) ? 1 : 0;
        last = now;
    }
    EXPECT_GT(progressed, 0) << "the writer never finished a save between kills";
    // How often a kill struck between the first step of a write and its rename.
    RecordProperty("kills_with_copies_apart", std::to_string(copiesApart));
    RecordProperty("records_written", std::to_string(last));
}
