#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "network/clLinkBattle.h"

// Stands in for the battle state as the link sees it, registered for its lifetime: the
// test sets this cabinet's seat, and a new server record has come in when the test says
// so or one arrived since the link last asked; every seat counts connected and sends
// every kind, and every record handed over is taken and noted by its packet name and
// the sender seat it carries ("client 2"; the server record, which names no sender, as
// "server").
class RecordingLinkBattle final : public clLinkBattle {
public:
    int pcbid = 0;
    bool serverPacket = false;

    int getPCBID() const override { return pcbid; }
    bool isServerPacket() const override { return m_server_arrived.exchange(false) || serverPacket; }

    bool isSender(int, uint8_t) const override { return true; }
    bool isExpectedSender(int, uint8_t) const override { return false; }
    bool isCounted(int) const override { return true; }
    void loseSeat(int seat) override { note_("lost " + std::to_string(seat)); }
    bool reciveBATTLEserver(const _battleserver&) override
    {
        m_server_arrived = true;
        return note_("server");
    }
    bool reciveBATTLEmaster(const _battlemaster&) override { return note_("master"); }
    bool reciveBATTLEdata(const _battledata& record) override
    {
        return note_("client " + std::to_string(record.getSeat()));
    }
    bool reciveBATTLEmenuServer(const _battlemenuserver& record) override
    {
        return note_("menu server " + std::to_string(record.getSeat()));
    }
    bool reciveBATTLEmenuMaster(const _battlemenumaster&) override { return note_("menu master"); }
    bool reciveBATTLEmenuData(const _battlemenudata& record) override
    {
        return note_("menu client " + std::to_string(record.getSeat()));
    }

    std::vector<std::string> records()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_records;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.clear();
    }

private:
    bool note_(const std::string& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(record);
        return true;
    }

    mutable std::atomic<bool> m_server_arrived{false};
    std::mutex m_mutex;
    std::vector<std::string> m_records;
    teSingletonRegistration<clLinkBattle> m_registration{this};
};
