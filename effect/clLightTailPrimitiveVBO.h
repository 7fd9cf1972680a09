#pragma once

#include "effect/clLightTailBase.h"

class clDrawPrimitiveVBO;

// The trails of a whole kind of course lamps: one instanced model whose part matrices
// its owner sets each frame. The model is borrowed.
class clLightTailPrimitiveVBO final : public clLightTailBase {
public:
    explicit clLightTailPrimitiveVBO(clDrawPrimitiveVBO& model) : m_model(model) {}

    void draw(bool inBetween) override;

    const clDrawPrimitiveVBO& getModel() const { return m_model; }

private:
    clDrawPrimitiveVBO& m_model;
};
