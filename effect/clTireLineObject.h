#pragma once

#include <vector>

#include "common/math/clMatrix44f.h"

// One bike's tyre mark: vertex pairs laid down one pair a frame across the tyre's
// contact point and drawn as one textured triangle strip, its oldest pair always
// transparent so the mark fades in. The ribbon holds at most its vertex maximum; the
// oldest vertex goes as a new one comes, so its memory stays bounded. Update in the
// owner's step, draw on the main thread. The vertices live in a ring of the maximum's
// size made with the ribbon: laying a mark never touches the heap.
class clTireLineObject {
public:
    struct stVertex {
        float x, y, z;
        float s, t;
        float alpha;
    };

    static constexpr int DEFAULT_MAX = 50;
    // Two vertices make one pair: a smaller maximum could not keep the pair just laid.
    static constexpr int LEAST_MAX = 2;
    // Units of travel over which t runs through its quarter of the texture.
    static constexpr float RUN_LENGTH = 4.8f;

    // The vertex maximum from "TIRE_LINE_LIST_MAX" of the car-effector script, 50 when
    // the script does not load, at least LEAST_MAX.
    explicit clTireLineObject(float halfWidth);
    clTireLineObject(float halfWidth, int maximum);

    // `bike` the bike's world matrix, `tyre` the rear tyre's; `noShift` keeps the mark
    // under the tyre instead of moving it out with the lean by `rate`.
    void update(const nsSystem::nsMath::clMatrix44f& bike, const nsSystem::nsMath::clMatrix44f& tyre, float strength,
                unsigned long groundAttribute, bool noShift, float rate);
    // Nothing with two vertices or fewer.
    void draw() const;

    int getVertexCount() const { return m_count; }
    // The `index`th vertex, oldest first (0 ≤ index < getVertexCount()).
    const stVertex& getVertex(int index) const { return m_ring[ringIndex_(index)]; }
    float getHalfWidth() const { return m_half_width; }
    int getMaximum() const { return m_maximum; }

    // "TIRE_LINE_LIST_MAX" as the constructor takes it.
    static int ScriptMaximum();

private:
    void append_(const stVertex& vertex);
    int ringIndex_(int index) const { return (m_oldest + index) % m_maximum; }

    std::vector<stVertex> m_ring;
    int m_oldest = 0;
    int m_count = 0;
    float m_last[6] = {};
    float m_half_width;
    float m_run = 0.0f;
    int m_maximum;
};
