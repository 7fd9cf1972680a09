#pragma once

#include <memory>
#include <utility>

#include "common/system/teSingleton.h"

// The cabinet's credits. Once a frame it turns increases of the I/O board's coin
// counter (slot 1) and service counter (channel 1) into coin and service credits, adds
// them to the operator's bookkeeping and queues the credit sound; the game flow asks
// whether the credits cover a price and spends them, service credits first. While the
// operator test mode runs nothing is credited. There is one credit pool: every
// operation takes a player or slot number first, and only 0 has a meaning.
class clCoin {
public:
    static constexpr int COIN_MAX = 255;
    static constexpr int SERVICE_MAX = 255;
    static constexpr int SLOT_MAX = 1;
    static constexpr int CREDIT_SOUND = 121;
    static constexpr int SOUND_GAP_FRAMES = 20;

    enum COIN_COST {
        COST_START = 0,
        COST_CONTINUE = 1,
    };

    // The singleton, made on first use.
    static clCoin* getInstance();
    // Made by the sequence controller at start-up and destroyed at its end.
    static clCoin* create();
    static void destroy();

    clCoin();
    ~clCoin();
    clCoin(const clCoin&) = delete;
    clCoin& operator=(const clCoin&) = delete;

    void setCost(COIN_COST kind, int credits);
    int getCost(COIN_COST kind) const;
    void setFreePlay(bool on);
    bool isFreePlay() const;

    // Coin plus service credits; -1 in free play unless forced.
    int getCoin(int player, bool force) const;
    bool checkCoin(int player, COIN_COST kind) const;
    // Pays the price of `kind`, service credits first; false (nothing taken) when short.
    bool enoughCoin(int player, COIN_COST kind);
    bool addCoin(int player, int n);
    bool addService(int player, int n);
    // Drops every credit at the next update.
    void clear();
    // Freezes (on) or thaws the credits; leaving also asks for them to be dropped.
    // Returns the coin and service credits after the change (0 and 0 in free play).
    std::pair<int, int> setTestMode(bool on, int player);
    bool getTestMode() const;
    // 0 normal, 1 coin jam, 3 busy, 4 coin mechanism disconnected.
    int getError(int slot) const;
    int getTotalCoin(int player, bool force) const;
    int getTotalService(int player) const;
    // The board's counter of coin slot `slot` (service channel `channel`), 0-based;
    // -1 while no valid reading can be taken.
    static int getDeviceCoin(int slot);
    static int getDeviceService(int channel);

    // The per-frame step.
    void update();

private:
    void updateDevice_();
    int creditIncrease_(int& last, int reading, bool counted, void (*book)(int));
    void playSound_();

    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
    teSingletonRegistration<clCoin> m_registration{this};
};
