/*
 * Lets a test change a copy of a car-status record and pass it on as a plain pointer. The
 * constructor copies the gear rows and their curves into vectors of the builder, the setters edit
 * these or the record's words, and get() joins them up again. The pointer from get() lives no
 * longer than the builder, and further edits call for another get().
 */
#include "tests/support/race/CarStatusBuilder.h"

#include <cstddef>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int WORD_ENGINE = 173;
constexpr int WORD_GEARS = 174;
constexpr int WORD_VERSION = 175;

}  // namespace

clCarStatusBuilder::clCarStatusBuilder(const _st_car_status_& from) : m_record(from)
{
    for (int g = 0; g < from.engine_num; ++g) {
        const stEngine1& row = from.engine_status[g];
        m_rows.push_back(row);
        // The copied row still points at the source's curve until get() redirects it.
        m_curves.emplace_back(row.curve, row.curve + row.count);
    }
}

unsigned char* clCarStatusBuilder::wordAt_(int index)
{
    return const_cast<unsigned char*>(static_cast<const clCarStatusBuilder*>(this)->wordAt_(index));
}

// Words below 173 lie at four bytes each. The engine pointer's own word is refused, and the two
// fields behind it go by offsetof because a pointer's width may differ.
const unsigned char* clCarStatusBuilder::wordAt_(int index) const
{
    const auto* base = reinterpret_cast<const unsigned char*>(&m_record);
    if (index >= 0 && index < WORD_ENGINE) {
        return base + static_cast<std::size_t>(index) * 4;
    }
    if (index == WORD_GEARS) {
        return base + offsetof(_st_car_status_, engine_num);
    }
    if (index == WORD_VERSION) {
        return base + offsetof(_st_car_status_, data_version);
    }
    throw std::out_of_range("no such car-status word");
}

clCarStatusBuilder& clCarStatusBuilder::word(int index, float value)
{
    // Copies the bits without conversion, so an integer field needs wordInt.
    std::memcpy(wordAt_(index), &value, 4);
    return *this;
}

clCarStatusBuilder& clCarStatusBuilder::wordInt(int index, int32_t value)
{
    std::memcpy(wordAt_(index), &value, 4);
    return *this;
}

float clCarStatusBuilder::getWord(int index) const
{
    float value;
    std::memcpy(&value, wordAt_(index), 4);
    return value;
}

int32_t clCarStatusBuilder::getWordInt(int index) const
{
    int32_t value;
    std::memcpy(&value, wordAt_(index), 4);
    return value;
}

clCarStatusBuilder& clCarStatusBuilder::gears(int count)
{
    if (count < 1) {
        throw std::out_of_range("a table needs a gear");
    }
    const std::size_t n = static_cast<std::size_t>(count);
    // Growing repeats the last gear: from 4 to 6, gears 4 and 5 equal gear 3. Shrinking drops the
    // highest ones. The source needs at least one gear for back().
    m_rows.resize(n, m_rows.back());
    m_curves.resize(n, m_curves.back());
    return *this;
}

clCarStatusBuilder& clCarStatusBuilder::curve(int gear, const std::vector<stCurve>& points)
{
    m_curves.at(static_cast<std::size_t>(gear)) = points;
    return *this;
}

const _st_car_status_* clCarStatusBuilder::get()
{
    for (std::size_t g = 0; g < m_rows.size(); ++g) {
        // Set on each call, since resizing or a new curve may have moved the storage.
        m_rows[g].curve = m_curves[g].data();
        m_rows[g].count = static_cast<int32_t>(m_curves[g].size());
    }
    m_record.engine_status = m_rows.data();
    // Replaces a gear count written through word 174.
    m_record.engine_num = static_cast<int32_t>(m_rows.size());
    return &m_record;
}
