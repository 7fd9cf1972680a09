#pragma once

#include <vector>

#include "common/math/clMatrix44f.h"
#include "effect/clLightTailBase.h"
#include "race/clEffectService.h"

class clDrawPrimitives;

// The trails of one glow model drawn once for every matrix pushed in a frame
// (obstacles, the figures' batons). The model is borrowed; room for the matrices is
// taken once, at construction.
class clLightTailPrimitives final : public clLightTailBase, public clEffectService::clTailPrimitives {
public:
    static constexpr int MATRIX_MAX = 1100;

    explicit clLightTailPrimitives(clDrawPrimitives& model);

    // The frame's matrices beyond MATRIX_MAX are dropped.
    void pushMatrix(const nsSystem::nsMath::clMatrix44f& matrix) override;
    void clear() { m_count = 0; }
    // Draws the model at every pushed matrix, then drops them.
    void draw(bool inBetween) override;

    int getCount() const { return m_count; }

private:
    clDrawPrimitives& m_model;
    std::vector<nsSystem::nsMath::clMatrix44f> m_matrices;
    int m_count = 0;
};
