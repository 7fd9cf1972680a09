#pragma once

#include <algorithm>
#include <ios>
#include <string>
#include <utility>
#include <vector>

#include "common/file/clFileSaveSystem.h"

// One ranking: at most RANKING_SIZE records, best first, equal results in the order
// they came; the save folder of its record files; the loader of its default records.
// Not locked: one user at a time.
template <class RECORD, class LOADER>
class clRankingManager {
public:
    static constexpr int RANKING_SIZE = 20;
    using tKey = typename RECORD::tKey;

    clRankingManager(std::string folder, LOADER loader) : m_folder(std::move(folder)), m_loader(std::move(loader)) {}

    // Puts a result in its place. With `save`, the record first gets the lowest id
    // 0..19 that no record of the table carries (when all are taken, the id of the
    // 20th, which drops out and whose file is overwritten) and, when it placed, its
    // file is written. Records beyond the 20th drop out; their files stay. Returns the
    // place, or RANKING_SIZE when the result did not place (nothing changes then).
    int insert(RECORD record, bool save)
    {
        const int place = getRanking(record.getKey());
        if (place < 0) {
            return RANKING_SIZE;
        }
        if (save) {
            record.setId(freeId_());
        }
        m_records.insert(m_records.begin() + place, record);
        if (save) {
            this->save(record);
        }
        if (m_records.size() > static_cast<size_t>(RANKING_SIZE)) {
            m_records.resize(static_cast<size_t>(RANKING_SIZE));
        }
        return place;
    }

    // The place a result would take (0 best), -1 when it would not place. A result
    // equal to a stored one ranks behind it.
    int getRanking(tKey key) const
    {
        const size_t place = insertionPoint_(key);
        if (place == m_records.size() && m_records.size() >= static_cast<size_t>(RANKING_SIZE)) {
            return -1;
        }
        return static_cast<int>(place);
    }

    // The record at `index` (0 best, a negative index the best); the loader's default
    // record when the table holds no such place.
    RECORD getData(int index) const
    {
        const size_t place = static_cast<size_t>(std::max(index, 0));
        return place < m_records.size() ? m_records[place] : m_loader.makeDefault();
    }
    // Up to `count` records from place `start` on.
    std::vector<RECORD> get(int count, int start) const
    {
        std::vector<RECORD> list;
        for (int i = std::max(start, 0); i < std::max(start, 0) + count && i < size(); ++i) {
            list.push_back(m_records[static_cast<size_t>(i)]);
        }
        return list;
    }
    int size() const { return static_cast<int>(m_records.size()); }
    const std::string& getFolder() const { return m_folder; }
    const LOADER& getLoader() const { return m_loader; }
    // The record's save name: the folder and its file name.
    std::string getPath(const RECORD& record) const { return m_folder + record.getFileName(); }

    // Writes the record's file under the table's folder (both save copies).
    bool save(const RECORD& record) const
    {
        const std::string bytes = record.data();
        clFileSaveSystem file(getPath(record), std::ios::out | std::ios::binary);
        file.write(bytes.data(), 1, static_cast<unsigned>(bytes.size()));
        file.close();
        return true;
    }
    // Deletes both copies of the record's file.
    bool remove(const RECORD& record) const { return clFileSaveSystem::remove(getPath(record)); }

    // Empties the table; no file changes.
    void clear() { m_records.clear(); }
    // Fills in the default records, without files; false when the loader found fewer
    // than it looked for.
    bool load() { return m_loader.load(*this); }
    // Writes the loader's default record under each id 0..19 whose file cannot be read.
    void checkLoadData() const
    {
        forEachId_([this](const RECORD& record) {
            if (clFileSaveSystem::isBreak(getPath(record))) {
                save(record);
            }
        });
    }
    // Writes the loader's default record under every id 0..19; true when every file was written.
    bool saveAll() const
    {
        bool saved = true;
        forEachId_([this, &saved](const RECORD& record) { saved = save(record) && saved; });
        return saved;
    }
    // Deletes the files of the table's records and every file an id 0..19 names.
    void removeFiles() const
    {
        for (const RECORD& record : m_records) {
            remove(record);
        }
        forEachId_([this](const RECORD& record) { remove(record); });
    }

private:
    template <class FUNCTION>
    void forEachId_(FUNCTION function) const
    {
        RECORD record = m_loader.makeDefault();
        for (int id = 0; id < RANKING_SIZE; ++id) {
            record.setId(id);
            function(record);
        }
    }
    // After every record whose result is ahead of or equal to `key`.
    size_t insertionPoint_(tKey key) const
    {
        const auto found = std::upper_bound(m_records.begin(), m_records.end(), key, [](tKey k, const RECORD& r) {
            return RECORD::isAhead(k, r.getKey());
        });
        return static_cast<size_t>(found - m_records.begin());
    }
    // The lowest id no record carries; the 20th's when all are taken.
    int freeId_() const
    {
        for (int id = 0; id < RANKING_SIZE; ++id) {
            const bool used = std::any_of(m_records.begin(), m_records.end(),
                                          [id](const RECORD& r) { return r.getId() == id; });
            if (!used) {
                return id;
            }
        }
        return m_records[static_cast<size_t>(RANKING_SIZE) - 1].getId();
    }

    std::vector<RECORD> m_records;
    std::string m_folder;
    LOADER m_loader;
};
