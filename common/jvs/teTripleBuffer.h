#pragma once

#include <atomic>

// Hands a record from one writer thread to one reader thread without a lock: the
// writer fills its slot and publishes it, the reader takes the newest published slot.
// Neither side ever waits for the other.
template <class T>
class teTripleBuffer {
public:
    // The writer's slot; published whole by `publish`.
    T& back() { return m_slots[m_back]; }
    void publish() { m_back = m_middle.exchange(m_back | FRESH, std::memory_order_acq_rel) & INDEX; }

    // Takes the newest published slot when there is one; true when it was new.
    bool fetch()
    {
        if ((m_middle.load(std::memory_order_relaxed) & FRESH) == 0) {
            return false;
        }
        m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & INDEX;
        return true;
    }
    // The reader's slot: the newest record fetched.
    const T& front() const { return m_slots[m_front]; }

private:
    static constexpr unsigned INDEX = 3;
    static constexpr unsigned FRESH = 4;

    T m_slots[3]{};
    unsigned m_back = 0;
    std::atomic<unsigned> m_middle{1};
    unsigned m_front = 2;
};
