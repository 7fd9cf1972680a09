/*
 * Records matrix operations for ten matrix types and sends GL only the results that changed. The
 * recording calls act on the type chosen with setType and append to its list, while popMatrix cuts
 * the list back to the last push marker. The product is formed late, by recompute_, when getMatrix
 * or setRenderMatrix finds it out of date. setRenderMatrix has to run before a draw call for the
 * recorded matrices to take effect in GL.
 */
#include "common/gl/clMatrixStack.h"

#include "common/gl/GLInclude.h"

using nsSystem::nsMath::clMatrix44f;

namespace {

enum emTag {
    TAG_NONE = 0,
    TAG_MULT = 1,
    TAG_PUSH = 2,
    TAG_IDENTITY = 3,
};

// The matrix has a meaning only under TAG_MULT; the other tags leave whatever the record held
// before.
struct stRecord {
    int tag;
    clMatrix44f matrix;
};

bool IsType(int type) { return type >= 0 && type < clMatrixStack::TYPE_MAX; }

}  // namespace

// Two flags per type serve different readers: stale means current no longer matches the records,
// changed means GL has not been given the latest matrix. getMatrix clears only stale, so reading a
// matrix back does not lose its upload. The mutable members let the const getMatrix refresh the
// product.
struct clMatrixStack::stData {
    int type;
    unsigned char changed[TYPE_MAX];
    mutable unsigned char stale[TYPE_MAX];
    int count[TYPE_MAX];
    mutable clMatrix44f current[TYPE_MAX];
    stRecord records[TYPE_MAX][RECORD_MAX];
};

clMatrixStack::clMatrixStack() : m_data(std::make_unique<stData>())
{
    m_data->type = TYPE_MODELVIEW;
    for (int t = 0; t < TYPE_MAX; ++t) {
        m_data->changed[t] = 0;
        m_data->stale[t] = 0;
        m_data->count[t] = 0;
        m_data->current[t] = clMatrix44f::identity();
        for (stRecord& record : m_data->records[t]) {
            record = {TAG_NONE, clMatrix44f::identity()};
        }
    }
}

clMatrixStack::~clMatrixStack() = default;

void clMatrixStack::setType(int type) { m_data->type = type; }
int clMatrixStack::getType() const { return m_data->type; }
bool clMatrixStack::valid_() const { return IsType(m_data->type); }

// A record beyond the 64 of a type is dropped: the drawing paths stay far below it, and
// writing past the list would corrupt the next type's records.
void clMatrixStack::append_(int tag, const clMatrix44f* matrix)
{
    // The type is used as an index unchecked, so callers test valid_ first.
    const int t = m_data->type;
    int& n = m_data->count[t];
    if (n >= RECORD_MAX) {
        return;
    }
    m_data->records[t][n].tag = tag;
    if (matrix != nullptr) {
        m_data->records[t][n].matrix = *matrix;
    }
    n += 1;
}

void clMatrixStack::multMatrix(const clMatrix44f& matrix)
{
    if (!valid_()) {
        return;
    }
    append_(TAG_MULT, &matrix);
    m_data->changed[m_data->type] = 1;
    m_data->stale[m_data->type] = 1;
}

void clMatrixStack::loadIdentity()
{
    if (!valid_()) {
        return;
    }
    const int t = m_data->type;
    // A restart is recorded only if the list holds a multiply. Otherwise the product is the
    // identity already, and a record would just use up room. Older records stay, since a pop may
    // need them again.
    for (int i = m_data->count[t] - 1; i >= 0; --i) {
        if (m_data->records[t][i].tag == TAG_MULT) {
            append_(TAG_IDENTITY, nullptr);
            m_data->changed[t] = 1;
            break;
        }
    }
    m_data->current[t] = clMatrix44f::identity();
}

void clMatrixStack::loadMatrix(const clMatrix44f& matrix)
{
    if (!valid_()) {
        return;
    }
    const int t = m_data->type;
    int& n = m_data->count[t];
    const stRecord* records = m_data->records[t];
    if (n == 0) {
        // Three loads in a row from an empty list give [A], then [A, restart, B], then [A,
        // restart, C]. A push marker on top is never replaced, or the matching pop would not find
        // it.
        loadIdentity();
    } else if (n >= 2 && records[n - 1].tag != TAG_PUSH && records[n - 2].tag == TAG_IDENTITY) {
        // Replace the previous load, so that repeated loads do not grow the list.
        n -= 1;
    } else if (records[n - 1].tag != TAG_IDENTITY) {
        loadIdentity();
    }
    multMatrix(matrix);
    // multMatrix has just marked the product stale, but after a restart it is the loaded matrix
    // itself, so it is stored directly and needs no recomputing.
    m_data->stale[t] = 0;
    m_data->current[t] = matrix;
}

void clMatrixStack::pushMatrix()
{
    if (valid_()) {
        append_(TAG_PUSH, nullptr);
    }
}

void clMatrixStack::popMatrix()
{
    if (!valid_()) {
        return;
    }
    const int t = m_data->type;
    for (int i = m_data->count[t] - 1; i >= 0; --i) {
        if (m_data->records[t][i].tag == TAG_PUSH) {
            // Drops the marker and everything above it, so the records from before the push decide
            // the product again. Without a marker the pop does nothing.
            m_data->count[t] = i;
            m_data->changed[t] = 1;
            m_data->stale[t] = 1;
            return;
        }
    }
}

void clMatrixStack::pushAll()
{
    // pushMatrix works on the selected type, so each type is selected in turn and the caller's
    // choice is put back.
    const int saved = m_data->type;
    for (int t = 0; t < TYPE_MAX; ++t) {
        m_data->type = t;
        pushMatrix();
    }
    m_data->type = saved;
}

void clMatrixStack::popAll()
{
    const int saved = m_data->type;
    for (int t = 0; t < TYPE_MAX; ++t) {
        m_data->type = t;
        popMatrix();
    }
    m_data->type = saved;
}

void clMatrixStack::clearMatrix()
{
    for (int t = 0; t < TYPE_MAX; ++t) {
        // Types with an empty list keep their flag as it is, so an upload still due from an
        // earlier pop is not lost.
        if (m_data->count[t] > 0) {
            m_data->changed[t] = 1;
        }
        m_data->stale[t] = 0;
        m_data->count[t] = 0;
        m_data->current[t] = clMatrix44f::identity();
    }
}

void clMatrixStack::recompute_(int t) const
{
    clMatrix44f& current = m_data->current[t];
    current = clMatrix44f::identity();
    const int n = m_data->count[t];
    const stRecord* records = m_data->records[t];
    if (n > 0) {
        int start = 0;
        if (records[n - 1].tag == TAG_IDENTITY) {
            start = n - 1;
        } else {
            for (int i = n - 2; i >= 0; --i) {
                if (records[i].tag == TAG_IDENTITY) {
                    start = i;
                    break;
                }
            }
        }
        // Going from the newest record down and multiplying on the left keeps record order: [A,
        // restart, B, C] starts at index 1 and gives C, then B * C. Push markers are passed over.
        for (int i = n - 1; i >= start; --i) {
            if (records[i].tag == TAG_MULT) {
                current = records[i].matrix * current;
            }
        }
    }
    m_data->stale[t] = 0;
}

const float* clMatrixStack::getMatrix(int type) const
{
    static const clMatrix44f l_identity = clMatrix44f::identity();
    if (!IsType(type)) {
        return l_identity.m;
    }
    if (m_data->stale[type]) {
        recompute_(type);
    }
    return m_data->current[type].m;
}

void clMatrixStack::setRenderMatrix()
{
    for (int t = 0; t < TYPE_MAX; ++t) {
        if (!m_data->changed[t]) {
            continue;
        }
        if (m_data->stale[t]) {
            recompute_(t);
        }
        m_data->changed[t] = 0;
        if (t == TYPE_PROJECTION) {
            glMatrixMode(GL_PROJECTION);
        } else if (t == TYPE_MODELVIEW) {
            glMatrixMode(GL_MODELVIEW);
        } else {
            // Type 5, for example, selects unit 3. The unit has to be active before the load,
            // because each unit has its own texture matrix.
            glActiveTexture(GL_TEXTURE0 + (t - TYPE_TEXTURE0));
            glMatrixMode(GL_TEXTURE);
        }
        glLoadMatrixf(m_data->current[t].m);
    }
}

int clMatrixStack::getRecordCount(int type) const { return IsType(type) ? m_data->count[type] : 0; }
bool clMatrixStack::isChanged(int type) const { return IsType(type) && m_data->changed[type] != 0; }
