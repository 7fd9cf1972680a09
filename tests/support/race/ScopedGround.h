#pragma once

#include <memory>

#include "race/coll/CourseGridFiles.h"
#include "tests/support/race/GroundGridWriter.h"

// Grids built from fixtures, through their file bytes and the course loader's decoder,
// installed as the collision code's grids 0 and 1 for the object's life (none after).
class ScopedGround {
public:
    explicit ScopedGround(const stGridFixture& grid0);
    ScopedGround(const stGridFixture& grid0, const stGridFixture& grid1);
    ~ScopedGround();
    ScopedGround(const ScopedGround&) = delete;
    ScopedGround& operator=(const ScopedGround&) = delete;

    // Grid 0 as decoded (never null: a fixture the decoder refuses ends the process).
    stGroundCollHeader* header() const { return m_grid0->getHeader(); }

private:
    std::unique_ptr<nsCourseGrid::clGroundGridData> m_grid0;
    std::unique_ptr<nsCourseGrid::clGroundGridData> m_grid1;
};
