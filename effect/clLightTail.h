#pragma once

#include "common/math/clMatrix44f.h"
#include "effect/clLightTailBase.h"
#include "race/clEffectService.h"

class clDrawObject;

// The trail of a draw object (a car's lamp, a lit course object), drawn at the matrix
// its owner last gave. The object is borrowed and must outlive every drawn frame.
class clLightTail final : public clLightTailBase, public clEffectService::clTail {
public:
    explicit clLightTail(clDrawObject& model) : m_model(model) {}

    void update(const nsSystem::nsMath::clMatrix44f& matrix) { m_matrix = matrix; }
    void draw(bool inBetween) override;
    // clEffectService::clTail
    void setVisible(bool visible) override { setEnable(visible); }

    const nsSystem::nsMath::clMatrix44f& getMatrix() const { return m_matrix; }
    const nsSystem::nsMath::clMatrix44f& getPreviousMatrix() const { return m_previous; }

private:
    clDrawObject& m_model;
    nsSystem::nsMath::clMatrix44f m_matrix = nsSystem::nsMath::clMatrix44f::identity();
    nsSystem::nsMath::clMatrix44f m_previous = nsSystem::nsMath::clMatrix44f::identity();
};
