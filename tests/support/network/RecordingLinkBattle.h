#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "network/clLinkBattle.h"

// Stands in for the battle state as the link sees it, registered for its lifetime: the
// test sets this cabinet's seat, and a new server record has come in when the test says
// so or one arrived since the link last asked; every
// record handed over is noted by its packet name and the sender seat it carries
// ("client 2"; the server record, which names no sender, as "server").
class RecordingLinkBattle final : public clLinkBattle {
public:
    int pcbid = 0;
    bool serverPacket = false;

    int getPCBID() const override { return pcbid; }
    bool isServerPacket() const override { return m_server_arrived.exchange(false) || serverPacket; }

    void reciveBATTLEserver(const _battleserver&) override
    {
        m_server_arrived = true;
        note_("server");
    }
    void reciveBATTLEmaster(const _battlemaster&) override { note_("master"); }
    void reciveBATTLEdata(const _battledata& record) override { note_("client " + std::to_string(record.getSeat())); }
    void reciveBATTLEmenuServer(const _battlemenuserver& record) override
    {
        note_("menu server " + std::to_string(record.getSeat()));
    }
    void reciveBATTLEmenuMaster(const _battlemenumaster&) override { note_("menu master"); }
    void reciveBATTLEmenuData(const _battlemenudata& record) override
    {
        note_("menu client " + std::to_string(record.getSeat()));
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
    void note_(const std::string& record)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_records.push_back(record);
    }

    mutable std::atomic<bool> m_server_arrived{false};
    std::mutex m_mutex;
    std::vector<std::string> m_records;
    teSingletonRegistration<clLinkBattle> m_registration{this};
};
