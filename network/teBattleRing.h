#pragma once

#include <array>
#include <bit>
#include <cstdint>

// A ring of 64 received battle records. The write index is the next entry to fill, the
// read index the entry the game uses this frame; the entries between them wait their
// turn. A reset ring holds exactly its default entry (write index 1, read index 0). The
// read index advances once a frame unless it would reach the write index, so the ring
// plays records that came together back one a frame and then keeps the newest.
//
// No write ever reaches the entry being read: a full ring first drops its oldest waiting
// entry, so a writer that runs while the reader stands still keeps the newest records.
//
// A ring notes the entries written since another took them over (`takeChanges`), so that
// the copy the game reads each frame costs the records that came, not the whole ring.
template <class T>
class teBattleRing {
public:
    static constexpr int CAPACITY = 64;

    // Every entry `entry`, write index 1, read index 0.
    void reset(const T& entry)
    {
        m_entries.fill(entry);
        m_changed = ALL;
        resetIndices();
    }
    // This ring as `from` stands, where this one held what `from` held when it was last
    // taken from (or was reset to the same entry with it): the entries `from` wrote
    // since are copied, and `from` notes none from now on.
    void takeChanges(teBattleRing& from)
    {
        for (uint64_t changed = from.m_changed; changed != 0; changed &= changed - 1) {
            const int index = std::countr_zero(changed);
            m_entries[index] = from.m_entries[index];
        }
        m_write = from.m_write;
        m_read = from.m_read;
        from.m_changed = 0;
    }
    void resetIndices()
    {
        m_write = 1;
        m_read = 0;
    }

    const T& current() const { return m_entries[m_read]; }
    T& first()
    {
        m_changed |= 1;
        return m_entries[0];
    }
    const T& at(int index) const { return m_entries[wrap_(index)]; }
    int getWrite() const { return m_write; }
    int getRead() const { return m_read; }
    int getCapacity() const { return CAPACITY; }
    // Entries stored after the one being read.
    int waiting() const { return wrap_(m_write - m_read - 1); }

    // Reads the newest stored entry from now on, dropping the ones waiting before it.
    void readNewest() { m_read = wrap_(m_write - 1); }
    void advanceRead()
    {
        if (wrap_(m_read + 1) != m_write) {
            m_read = wrap_(m_read + 1);
        }
    }
    // Stores the record at the write index and advances it.
    void push(const T& record)
    {
        makeRoom_();
        m_entries[m_write] = record;
        changed_(m_write);
        m_write = wrap_(m_write + 1);
    }
    // Takes back the last stored record, so the next push replaces it; never the entry
    // being read.
    void dropNewest()
    {
        if (waiting() > 0) {
            m_write = wrap_(m_write - 1);
        }
    }
    // Stores the record just before the first waiting entry that goes after it
    // (`goesAfter`), never before the entry being read; false, storing nothing, when no
    // waiting entry goes after it.
    template <class tAfter>
    bool insertBefore(const T& record, tAfter goesAfter)
    {
        if (firstAfter_(goesAfter) == m_write) {
            return false;
        }
        makeRoom_();
        const int position = firstAfter_(goesAfter);
        for (int index = m_write; index != position; index = wrap_(index - 1)) {
            m_entries[index] = m_entries[wrap_(index - 1)];
            changed_(index);
        }
        m_entries[position] = record;
        changed_(position);
        m_write = wrap_(m_write + 1);
        return true;
    }

private:
    static int wrap_(int index) { return ((index % CAPACITY) + CAPACITY) % CAPACITY; }
    // The first waiting entry that goes after a record; the write index when none does.
    template <class tAfter>
    int firstAfter_(tAfter goesAfter) const
    {
        int index = wrap_(m_read + 1);
        while (index != m_write && !goesAfter(m_entries[index])) {
            index = wrap_(index + 1);
        }
        return index;
    }
    // A full ring's write index is its read index: the oldest waiting entry goes.
    void makeRoom_()
    {
        if (m_write != m_read) {
            return;
        }
        for (int index = wrap_(m_read + 1); wrap_(index + 1) != m_write; index = wrap_(index + 1)) {
            m_entries[index] = m_entries[wrap_(index + 1)];
            changed_(index);
        }
        m_write = wrap_(m_write - 1);
    }
    void changed_(int index) { m_changed |= uint64_t{1} << index; }

    static constexpr uint64_t ALL = ~uint64_t{0};
    static_assert(CAPACITY == 64, "a bit an entry");

    std::array<T, CAPACITY> m_entries{};
    uint64_t m_changed = ALL;
    int m_write = 1;
    int m_read = 0;
};
