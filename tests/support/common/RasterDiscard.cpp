/*
 * Switches GL_RASTERIZER_DISCARD of the current GL context; a scope made with false leaves it
 * alone, and one made with true ends with it off, whatever it was before.
 */
#include "tests/support/common/RasterDiscard.h"

#include "common/gl/GLInclude.h"

ScopedRasterDiscard::ScopedRasterDiscard(bool discard) : m_discard(discard)
{
    if (m_discard) {
        SetRasterDiscard(true);
    }
}

ScopedRasterDiscard::~ScopedRasterDiscard()
{
    if (m_discard) {
        SetRasterDiscard(false);
    }
}

void SetRasterDiscard(bool discard)
{
    if (discard) {
        glEnable(GL_RASTERIZER_DISCARD);
    } else {
        glDisable(GL_RASTERIZER_DISCARD);
    }
}

bool IsRasterDiscarded() { return glIsEnabled(GL_RASTERIZER_DISCARD) == GL_TRUE; }
