#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"

class clDrawPrimitives;

// One primitives model drawn at many matrices in the glow pass (the sparks). Its owner
// gets it from the glow list and sets the model; matrices gather until the next draw.
class clGlowPrimitiveList {
public:
    static constexpr int MATRIX_MAX = 200;

    clGlowPrimitiveList();
    ~clGlowPrimitiveList();
    clGlowPrimitiveList(const clGlowPrimitiveList&) = delete;
    clGlowPrimitiveList& operator=(const clGlowPrimitiveList&) = delete;

    // Ignored once MATRIX_MAX are held.
    void push(const nsSystem::nsMath::clMatrix44f& matrix);
    // The model at every held matrix, then none held; a list without model keeps them.
    void draw();
    void clear() { m_count = 0; }

    int getCount() const { return m_count; }
    // The matrix pushed `index`-th since the last draw (0 .. count - 1).
    const nsSystem::nsMath::clMatrix44f& getMatrix(int index) const { return m_matrices[index]; }

    // Borrowed; null until the owner sets it.
    clDrawPrimitives* m_model = nullptr;

private:
    std::unique_ptr<nsSystem::nsMath::clMatrix44f[]> m_matrices;
    int m_count = 0;
};
