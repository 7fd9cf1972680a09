#pragma once

#include <sys/types.h>

#include <string>

// A virtual X server (Xvfb, one 1360 × 768 screen of 24 bits) of the test's own, on a
// display number that the server itself finds free, so that a test may stop it under a
// program without touching the display the other tests draw on. It is stopped with the
// object at the latest, and dies with the test process.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N" once the server accepts connections; empty when it did not start.
    const std::string& display() const { return m_display; }
    // Ends the server (SIGTERM) and waits for it.
    void stop();

private:
    pid_t m_pid = -1;
    std::string m_display;
};
