#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/clLinkFaults.h"
#include "network/clReciver.h"
#include "tests/support/common/FakeClock.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/network/LinkPackets.h"
#include "tests/support/network/RecordedRecords.h"
#include "tests/support/race/RecordedBattlePlay.h"

namespace {

// Frames of the recorded play: past its first lap, a minute.
constexpr int PLAY_FRAMES = 3000;
constexpr int MASTER_SEAT = 0;

// The link delivers every record to its sender too: a master sends its master records to
// every member of its group, its own seat among them, and reads its own back through its
// link as a member reads them. Through a race of rivals changing lines to pass traffic and
// boosting out of the bends, and a rider shifting and boosting (RecordedBattlePlay), every
// master record and race record the master made comes back and is taken: none is refused,
// none counted a fault.
TEST(OwnRecordsLoopBack, AMastersOwnRecordsThroughLineChangesAndAvoidsComeBackAndAreTaken)
{
    const TempWorkDir dir;
    const stRecordedBattlePlay play = RecordBattlePlay(PLAY_FRAMES);
    ASSERT_GT(play.events.changeLineCountMax, 1);
    FakeClock clock;
    clLinkFaults faults(clock);
    clReciver reciver(4, 40960, faults);
    FakeBattle battle;
    battle.setPCBID(MASTER_SEAT);
    for (const int seat : {MASTER_SEAT, 2}) {
        battle.connect(seat);
        battle.setGroup(seat, 2);
        battle.setMember(seat, true);
    }
    battle.readReciveBuffer();
    const std::vector<_battledata> data = RecordedDataRecords(play, MASTER_SEAT);
    const std::size_t perFrame = play.masters.size() / data.size();
    ASSERT_EQ(play.masters.size(), perFrame * data.size());
    int mastersTaken = 0;
    int dataTaken = 0;
    testing::internal::CaptureStdout();
    for (std::size_t frame = 0; frame < data.size(); ++frame) {
        for (std::size_t k = 0; k < perFrame; ++k) {
            _battlemaster master = play.masters[frame * perFrame + k];
            master.header[0] = nsBattleRecord::MASTER_ID;
            const std::string packet = SealedPacket(master);
            reciver.recive(MASTER_SEAT, packet.data(), static_cast<int>(packet.size()));
            battle.readReciveBuffer();
            mastersTaken += battle.getMasterRing().waiting();
            battle.readNewest();
        }
        const std::string packet = SealedPacket(data[frame]);
        reciver.recive(MASTER_SEAT, packet.data(), static_cast<int>(packet.size()));
        battle.readReciveBuffer();
        dataTaken += battle.getDataRing(MASTER_SEAT).waiting();
        battle.readNewest();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no fault logged";
    EXPECT_EQ(faults.count(clLinkFaults::REFUSED, MASTER_SEAT), 0);
    EXPECT_EQ(faults.count(clLinkFaults::WRONG_ROLE, MASTER_SEAT), 0);
    EXPECT_EQ(faults.count(clLinkFaults::HANDED_OVER, MASTER_SEAT), 0);
    EXPECT_EQ(mastersTaken, static_cast<int>(play.masters.size()));
    EXPECT_EQ(dataTaken, static_cast<int>(data.size()));
}

}  // namespace
