#pragma once

#include <sys/types.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

// A process of its own beside the linked cabinets (the relay between them, a stray
// sender), forked for the object's life. It runs `body` until the test stops it and hands
// back what `body` returned. `body` gets the read end of its stop pipe, which turns
// readable when the test stops it, or when the test process is gone, so that no such
// process outlives its test.
class LinkSideProcess {
public:
    using Body = std::function<std::string(int stopFd)>;

    explicit LinkSideProcess(const Body& body);
    ~LinkSideProcess() { stop(); }
    LinkSideProcess(const LinkSideProcess&) = delete;
    LinkSideProcess& operator=(const LinkSideProcess&) = delete;

    // Stops the process, waits for it and returns what its body returned ("" when it
    // could not start, or was stopped before).
    std::string stop();

    // Stops it and reads its body's answer as plain data of type T; `otherwise` when
    // the body gave no such answer.
    template <class T>
    T stopAs(T otherwise)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::string answer = stop();
        if (answer.size() == sizeof(T)) {
            std::memcpy(&otherwise, answer.data(), sizeof(T));
        }
        return otherwise;
    }

    // For a body: plain data as its answer.
    template <class T>
    static std::string answer(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
    }

    // For a body: whether the test has stopped it.
    static bool isStopped(int stopFd);

private:
    pid_t m_child = -1;
    int m_stop = -1;
    int m_result = -1;
};
