/*
 * Feeds coins and service presses to clCoin through board 1's record and checks the credits,
 * running totals, bookkeeping counts and sounds that follow. The board reports running counters,
 * and update() credits what a counter has gained since its last valid reading, so it matters
 * whether a test sets the counter before or after clCoin is created and whether a frame has
 * already run. Coins and service credits are kept apart, each with its own limit, while getCoin()
 * reports their sum. Tests of prices and limits also fill the credits directly with addCoin() and
 * addService(), which does not touch the bookkeeping.
 */
#include "common/io/clCoin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/io/clBookKeeping.h"
#include "common/jvs/clSystemJ8.h"
#include "common/jvs/j8jvio.h"
#include "tests/support/common/CabinetDataWriter.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"

namespace {

// The coin layer over board 1's records, with the credit sounds recorded by the frame
// they played in, and the bookkeeping of a fresh save area.
class CoinTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before clCoin::create(), which takes the counter it finds as its starting point;
        // a value left by another test would shift it.
        std::memset(&j8jvio[1], 0, sizeof(j8jvio[1]));
        clSystemJ8::sm_jamma_flag = true;
        MakeSaveArea(work.path().string());
        WriteBookKeepingFactory(work.path().string());
        // The bookkeeping exists before the coin layer that counts into it, and TearDown removes
        // the two in the opposite order.
        book = std::make_unique<clBookKeeping>();
        coin = clCoin::create();
    }
    void TearDown() override
    {
        clCoin::destroy();
        book.reset();
        clSystemJ8::sm_jamma_flag = false;
    }

    // Runs `n` frames; each credit sound is noted by the frame it played in, any other
    // sound by its negated number.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Remembering how many sounds there were lets the loop below pick out just those added
            // by this update. The frame number runs on across calls, so times in a test count from
            // its first frame.
            const std::size_t before = sound.oneshots.size();
            coin->update();
            for (std::size_t k = before; k < sound.oneshots.size(); ++k) {
                const int id = sound.oneshots[k];
                sounds.push_back(id == clCoin::CREDIT_SOUND ? frame : -id);
            }
            frame += 1;
        }
    }
    // Sets the board's running total, not a number of coins to add: going from 3 to 4 is one coin.
    static void setCounter(int coins) { j8jvio[1].coin[0].coin = static_cast<uint16_t>(coins); }

    TempWorkDir work;
    FakeSoundService sound;
    std::vector<int> sounds;
    int frame = 0;
    std::unique_ptr<clBookKeeping> book;
    clCoin* coin = nullptr;
};

TEST_F(CoinTest, ThePriceIsTakenFromTheServiceCreditsFirst)
{
    struct Case {
        int service;
        int coins;
        int serviceLeft;
        int coinsLeft;
    };
    // A start costs 2. With 1 service credit and 2 coins, the service credit goes first and one
    // coin pays the rest, leaving 0 and 1.
    for (const Case& c : {Case{3, 1, 1, 1}, Case{1, 2, 0, 1}, Case{0, 2, 0, 0}}) {
        clCoin pool;
        pool.addService(0, c.service);
        pool.addCoin(0, c.coins);
        ASSERT_TRUE(pool.enoughCoin(0, clCoin::COST_START)) << c.service << "+" << c.coins;
        // setTestMode() returns the coins first and the service credits second, which shows the
        // two apart where getCoin() would give only their sum.
        const std::pair<int, int> left = pool.setTestMode(true, 0);
        EXPECT_EQ(left.first, c.coinsLeft) << c.service << "+" << c.coins;
        EXPECT_EQ(left.second, c.serviceLeft) << c.service << "+" << c.coins;
    }
}

TEST_F(CoinTest, ShortCreditsPayNothing)
{
    coin->addCoin(0, 1);
    // checkCoin() only asks, while enoughCoin() also pays. With 1 credit against a price of 2 both
    // refuse and the credit stays; with 2, the check leaves them in place for the payment.
    EXPECT_FALSE(coin->checkCoin(0, clCoin::COST_START));
    EXPECT_FALSE(coin->enoughCoin(0, clCoin::COST_START));
    EXPECT_EQ(coin->getCoin(0, false), 1);
    coin->addCoin(0, 1);
    EXPECT_TRUE(coin->checkCoin(0, clCoin::COST_START));
    EXPECT_TRUE(coin->enoughCoin(0, clCoin::COST_START));
    EXPECT_EQ(coin->getCoin(0, false), 0);
}

TEST_F(CoinTest, FiveCoinsBetweenTwoFramesGiveFiveCreditsCountsAndSoundsTwentyFramesApart)
{
    // Gets the first update out of the way, because coins found by that one share a single sound,
    // as the next test shows.
    frames(1);
    setCounter(5);
    frames(120);
    EXPECT_EQ(coin->getCoin(0, false), 5);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 5);
    EXPECT_EQ(coin->getTotalCoin(0, false), 5);
    // The first sound plays in the frame that finds the coins, the others wait their turn: 1 + 4 *
    // 20 = 81, well inside the 120 frames.
    EXPECT_EQ(sounds, (std::vector<int>{1, 21, 41, 61, 81}));
}

TEST_F(CoinTest, OnTheVeryFirstUpdateManyCoinsSoundOnce)
{
    // No frame has run yet, so the very first update finds all five coins: they are all credited,
    // but sound once, in frame 0.
    setCounter(5);
    frames(120);
    EXPECT_EQ(coin->getCoin(0, false), 5);
    EXPECT_EQ(sounds, (std::vector<int>{0}));
}

TEST_F(CoinTest, ACounterThatGoesDownCreditsNothingAndTheNextCoinCreditsOne)
{
    setCounter(40);
    clCoin::destroy();
    coin = clCoin::create();  // takes 40 as the last counter
    frames(1);
    // A drop from 40 to 3 is not read as a 16-bit counter running over, which would mean tens of
    // thousands of coins. The 3 becomes the new starting point, so 4 is one coin.
    setCounter(3);  // the board was reset
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 0);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 0);
    setCounter(4);
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 1);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 1);
}

TEST_F(CoinTest, CreditsStopAt255WhileTheCountsGoOn)
{
    coin->addCoin(0, 250);
    frames(1);
    // 250 + 10 would be 260, so the credits stop at 255. The bookkeeping and the total still take
    // all 10, and leave out the 250 added by hand.
    setCounter(10);
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 255);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 10);
    EXPECT_EQ(coin->getTotalCoin(0, false), 10);
    // Service credits have their own limit of 255: the call succeeds, yet 45 of the 300 are
    // dropped.
    EXPECT_TRUE(coin->addService(0, 300));
    EXPECT_EQ(coin->getCoin(0, false), 255 + 255);
}

TEST_F(CoinTest, ANegativeSumIsRefused)
{
    coin->addCoin(0, 2);
    // 2 - 3 would leave -1, so the whole change is refused and the 2 stay.
    EXPECT_FALSE(coin->addCoin(0, -3));
    EXPECT_EQ(coin->getCoin(0, false), 2);
    EXPECT_TRUE(coin->addCoin(0, 0));
}

TEST_F(CoinTest, FreePlayIsFreeAndLeavesServicePressesUncredited)
{
    coin->setFreePlay(true);
    coin->addCoin(0, 1);
    // In free play the plain query answers -1; passing true asks for the credits really held.
    EXPECT_EQ(coin->getCoin(0, false), -1);
    EXPECT_EQ(coin->getCoin(0, true), 1);
    EXPECT_TRUE(coin->checkCoin(0, clCoin::COST_START));
    EXPECT_TRUE(coin->enoughCoin(0, clCoin::COST_CONTINUE));
    EXPECT_EQ(coin->getCoin(0, true), 1);
    frames(1);
    // Presses during free play give no credit, count or sound, but they are remembered: the total
    // reads -1 now and 2 once free play is off.
    j8jvio[1].service[0].service = 2;
    frames(60);
    EXPECT_EQ(coin->getCoin(0, true), 1);
    EXPECT_EQ(book->getCounter(clBookKeeping::SERVICE_COUNT), 0);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(coin->getTotalService(0), -1);
    coin->setFreePlay(false);
    EXPECT_EQ(coin->getTotalService(0), 2);
    coin->setFreePlay(true);
    // Coins differ from service presses here: even in free play a coin is credited, counted and
    // heard.
    setCounter(1);
    frames(1);
    EXPECT_EQ(coin->getCoin(0, true), 2);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 1);
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(CoinTest, BoardServicePressesBecomeServiceCredits)
{
    frames(1);
    j8jvio[1].service[0].service = 1;
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 1);
    EXPECT_EQ(book->getCounter(clBookKeeping::SERVICE_COUNT), 1);
    EXPECT_EQ(coin->getTotalService(0), 1);
}

TEST_F(CoinTest, CoinsOfTheTestModeAreNeverCreditedAndLeavingClearsTheCredits)
{
    coin->addCoin(0, 3);
    frames(1);
    coin->setTestMode(true, 0);
    // Two coins arrive during the test mode. They must not turn up later either, which the final
    // check of 0 credits and 0 counts covers.
    setCounter(2);
    frames(5);
    EXPECT_EQ(coin->getCoin(0, false), 3);
    coin->clear();  // dropped while the test mode runs: the credits stay
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 3);
    const std::pair<int, int> left = coin->setTestMode(false, 0);
    EXPECT_EQ(left.first, 3);
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 0);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 0);
}

TEST_F(CoinTest, AJammedSlotCreditsItsCoinsWhenItIsNormalAgain)
{
    frames(1);
    // While the slot reports status 1, its counter is not read and the last good value, 0, is
    // kept. Once the status is 0 again, the difference of 2 is credited at once.
    j8jvio[1].coin[0].status = 1;
    setCounter(2);
    frames(1);
    EXPECT_EQ(coin->getError(0), 1);
    EXPECT_EQ(coin->getCoin(0, false), 0);
    EXPECT_EQ(clCoin::getDeviceCoin(0), -1);
    j8jvio[1].coin[0].status = 0;
    frames(1);
    EXPECT_EQ(coin->getError(0), 0);
    EXPECT_EQ(coin->getCoin(0, false), 2);
}

// A board slow to answer at start-up: its first report of a counter that already held
// coins is where counting starts, not coins put in.
TEST_F(CoinTest, CoinsCountedBeforeTheBoardsFirstReportAreNotCredited)
{
    clCoin::destroy();
    // Set before creation, so that clCoin finds no valid counter to start from and has to wait for
    // the first real report.
    j8jvio[1].coin[0].status = J8JVIO_COIN_UNREAD;
    coin = clCoin::create();
    EXPECT_EQ(clCoin::getDeviceCoin(0), -1);
    frames(2);
    j8jvio[1].coin[0].status = 0;
    // This first valid reading only sets the starting point; the step to 38 is the first coin that
    // counts.
    setCounter(37);
    frames(2);
    EXPECT_EQ(coin->getCoin(0, false), 0);
    EXPECT_EQ(book->getCounter(clBookKeeping::COINT_COUNT), 0);
    setCounter(38);
    frames(1);
    EXPECT_EQ(coin->getCoin(0, false), 1);
}

TEST_F(CoinTest, ReadingsAreInvalidWithoutTheBoardOrDuringAnAdjustment)
{
    setCounter(7);
    EXPECT_EQ(clCoin::getDeviceCoin(0), 7);
    // A non-zero inc makes the reading invalid even though the status is normal and the counter
    // still holds 7.
    j8jvio[1].coin[0].inc = 1;
    EXPECT_EQ(clCoin::getDeviceCoin(0), -1);
    j8jvio[1].coin[0].inc = 0;
    j8jvio[1].coin[0].status = 2;  // disconnected still reads
    EXPECT_EQ(clCoin::getDeviceCoin(0), 7);
    frames(1);
    // Status 2 is reported as error 4, so the error number is not simply the status.
    EXPECT_EQ(coin->getError(0), 4);
    clSystemJ8::sm_jamma_flag = false;
    EXPECT_EQ(clCoin::getDeviceCoin(0), -1);
    EXPECT_EQ(clCoin::getDeviceService(0), -1);
}

}  // namespace
