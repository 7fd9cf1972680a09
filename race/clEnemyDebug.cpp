// The rival's developer drawings: GL lines of its targets, avoid list and heading, and
// its state on the text console's always-shown page.

#include "common/draw/DebugDraw.h"
#include "common/draw/clConsole.h"
#include "common/gl/glpack.h"
#include "race/clEnemy.h"

namespace {

constexpr int COLUMN = 1;
// The index list takes rows 14 to 18 and the state lines below it run on to row 32. drawDist
// prints on row 13, just above, so both can be shown on the same page.
constexpr int FIRST_ROW = 14;
// The first rows list the points reached on the first lines of the set.
constexpr int INDEX_ROWS = 5;
constexpr int DIST_ROW = 13;
// Half a metre above the given height, so that a line between points on the road is not drawn in
// the road surface.
constexpr float LIFT = 5.0f;
constexpr float HEADING_LENGTH = 50.0f;

clVector3f Lifted(const stVector3& p) { return {p.x, p.y + LIFT, p.z}; }

// Untextured lines; the GL state they change is put back when the object goes.
class clLineState {
public:
    clLineState()
    {
        // Saves what the drawing touches: the enable switches, the current colour and the line
        // state. The destructor pops exactly this one entry.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
        glDisable(GL_TEXTURE_2D);
    }
    ~clLineState() { glPopAttrib(); }
    // A copy would pop the attribute stack a second time for a single push.
    clLineState(const clLineState&) = delete;
    clLineState& operator=(const clLineState&) = delete;
};

}  // namespace

void clEnemy::drawDebug() const
{
    const clVector4f aim{0.0f, 1.0f, 0.0f, 1.0f};
    const clVector4f far{0.0f, 0.0f, 1.0f, 1.0f};
    const clVector4f avoid{1.0f, 1.0f, 0.0f, 1.0f};
    const clVector4f heading{1.0f, 0.0f, 1.0f, 1.0f};
    // Must stand before the first DrawLine; its destructor restores the state when the function
    // returns.
    const clLineState lines;
    DrawLine(Lifted(m_pos), Lifted(m_direct3d), aim);
    DrawLine(Lifted(m_pos), Lifted(m_draw_direct3d), far);
    for (int i = 0; i < m_avoid_num; ++i) {
        const stAvoid& a = m_avoid[static_cast<size_t>(i)];
        // A registered vehicle has no height of its own, so the rival's is used. Its velocity is
        // in km/h and is drawn as units: at 60 km/h the line is 60 units long, which is 6 m.
        DrawLine(clVector3f{a.x, m_pos.y + LIFT, a.z}, clVector3f{a.x + a.vx, m_pos.y + LIFT, a.z + a.vz}, avoid);
    }
    const stVector3 ahead = {m_pos.x + m_spd_vec.x * HEADING_LENGTH, m_pos.y, m_pos.z + m_spd_vec.z * HEADING_LENGTH};
    DrawLine(Lifted(m_pos), Lifted(ahead), heading);

    const int page = clConsole::ALWAYS_PAGE;
    int row = FIRST_ROW;
    for (int i = 0; i < INDEX_ROWS; ++i, ++row) {
        // The row advances even when the set has fewer lines, so the values below keep their
        // places on the screen.
        if (static_cast<size_t>(i) < m_index_list.size()) {
            clConsole::Print(page, COLUMN, row, "m_index_list[%d] -> [%d]", i, m_index_list[static_cast<size_t>(i)]);
        }
    }
    clConsole::Print(page, COLUMN, row++, "matrix trans[%.5f, %.5f, %.5f]", m_posture.m[12], m_posture.m[13],
                     m_posture.m[14]);
    clConsole::Print(page, COLUMN, row++, "avoid counter[%d]", m_avoid_cnt);
    clConsole::Print(page, COLUMN, row++, "m_steer [%f]", m_steer);
    // Shown in km/h: 4.6685 units a frame read as about 100.
    clConsole::Print(page, COLUMN, row++, "m_abs_spd [%f]", m_abs_spd * UNIT_TO_KMH);
    clConsole::Print(page, COLUMN, row++, "m_spd_vec [%f, %f, %f]", m_spd_vec.x, m_spd_vec.y, m_spd_vec.z);
    clConsole::Print(page, COLUMN, row++, "m_eforce  [%f, %f, %f]", m_eforce.x, m_eforce.y, m_eforce.z);
    clConsole::Print(page, COLUMN, row++, "burning point[%d]", getBurningTurnPoint());
    clConsole::Print(page, COLUMN, row++, "burning count[%d]", getBurningTurnCount());
    clConsole::Print(page, COLUMN, row++, "state[%d]", m_state);
    clConsole::Print(page, COLUMN, row++, "line num[%d]", m_line);
    clConsole::Print(page, COLUMN, row++, "change line num[%d]", m_change_line);
    clConsole::Print(page, COLUMN, row++, "change line cnt[%d]", m_change_line_cnt);
    clConsole::Print(page, COLUMN, row++, "direct3d[%.5f, %.5f, %.5f]", m_direct3d.x, m_direct3d.y, m_direct3d.z);
    clConsole::Print(page, COLUMN, row, "draw direct3d[%.5f, %.5f, %.5f]", m_draw_direct3d.x, m_draw_direct3d.y,
                     m_draw_direct3d.z);
}

void clEnemy::drawDist() const
{
    const clLineState lines;
    DrawLine(Lifted(m_pos), Lifted(m_direct3d), clVector4f{1.0f, 1.0f, 1.0f, 1.0f});
    clConsole::Print(clConsole::ALWAYS_PAGE, COLUMN, DIST_ROW, "DISTINATE[ %.5f, %.5f, %.5f ]STATE[%d]", m_direct3d.x,
                     m_direct3d.y, m_direct3d.z, m_state);
}

void clEnemy::drawArea() const
{
    const clLineState lines;
    m_hit_check.drawHitArea();
}
