/*
 * Decodes fixture grids and installs their headers in clGroundColl, keeping ownership of the
 * decoded data for as long as they are installed.
 */
#include "tests/support/race/ScopedGround.h"

#include <cstdio>
#include <cstdlib>

#include "race/coll/clGroundColl.h"

namespace {

std::unique_ptr<nsCourseGrid::clGroundGridData> Decoded(const stGridFixture& fixture)
{
    std::unique_ptr<nsCourseGrid::clGroundGridData> grid = nsCourseGrid::decodeGround(BuildGroundGrid(fixture));
    // Aborting here lets the constructors use the result without a null check.
    if (grid == nullptr) {
        std::fprintf(stderr, "ScopedGround: the decoder refused a fixture grid\n");
        std::abort();
    }
    return grid;
}

}  // namespace

ScopedGround::ScopedGround(const stGridFixture& grid0) : m_grid0(Decoded(grid0))
{
    clGroundColl::setGround(m_grid0->getHeader(), nullptr);
}

ScopedGround::ScopedGround(const stGridFixture& grid0, const stGridFixture& grid1)
    : m_grid0(Decoded(grid0)), m_grid1(Decoded(grid1))
{
    clGroundColl::setGround(m_grid0->getHeader(), m_grid1->getHeader());
}

// Runs before the grids are freed, so the collision code lets go of the headers first.
ScopedGround::~ScopedGround() { clGroundColl::setGround(nullptr, nullptr); }
