#pragma once

#include "common/math/clMatrix44f.h"

class clDrawObject;

// The streak of one of the player's tail lamps: each frame the lamp drawn where it is
// now and copies of it in between, on the screen, from where it was last frame. The
// brake-trail manager owns it; the lamp model, and the matrix it follows, are the
// owner's and must outlive every drawn frame.
class clCarBrakeTail {
public:
    // Copies between last frame's and this frame's place: two, nine while boosting.
    static constexpr int STEPS = 3;
    static constexpr int BOOST_STEPS = 10;

    // Follows `*follow` when it is given, else its own matrix (identity, or `matrix`).
    clCarBrakeTail(clDrawObject& model, const nsSystem::nsMath::clMatrix44f* follow);
    clCarBrakeTail(clDrawObject& model, const nsSystem::nsMath::clMatrix44f& matrix);

    void update(const nsSystem::nsMath::clMatrix44f& matrix) { m_matrix = matrix; }
    // Draws the lamp and its copies with the current view, projection and viewport.
    // The first call after creation only notes where the lamp is on the screen. Where
    // the lamp cannot be put on the screen (behind the eye plane) no copies are drawn
    // and the last place is kept.
    void draw(bool boost);

    bool isEnable() const { return m_enable; }
    void setEnable(bool enable) { m_enable = enable; }
    // Where the lamp was on the window last (x, y, depth).
    const double* getWindowPosition() const { return m_window; }
    int getFrameCount() const { return m_frame_count; }
    // How many times the last draw drew the lamp, copies included.
    int getLastDraws() const { return m_last_draws; }

private:
    static constexpr int COUNT_LIMIT = 10;

    const nsSystem::nsMath::clMatrix44f& matrix_() const { return m_follow != nullptr ? *m_follow : m_matrix; }
    void drawAt_(const nsSystem::nsMath::clMatrix44f& matrix);
    // The lamp's place on the window now; false when it has none.
    bool project_(const nsSystem::nsMath::clMatrix44f& matrix, double* window) const;
    void drawCopies_(const nsSystem::nsMath::clMatrix44f& matrix, const double* from, const double* to, int steps);

    clDrawObject& m_model;
    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    const nsSystem::nsMath::clMatrix44f* m_follow = nullptr;
    bool m_enable = true;
    double m_window[3] = {};
    int m_frame_count = 0;
    int m_last_draws = 0;
};
