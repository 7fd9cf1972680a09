#pragma once

#include "common/math/clMatrix44f.h"

#include <memory>

// A software replacement for GL's matrix stacks. Matrix operations only record; the
// products are formed when read back or when a draw call needs them, and only the
// matrices that changed since the last upload reach GL.
//
// Each of the 10 matrix types keeps a list of records: multiply by a matrix, a push
// marker, or a restart from the identity. A type's current matrix is the product of
// the multiply records above the topmost restart, in record order.
class clMatrixStack {
public:
    enum emTypeID {
        TYPE_PROJECTION = 0,
        TYPE_MODELVIEW = 1,
        TYPE_TEXTURE0 = 2,  // texture unit i is type TYPE_TEXTURE0 + i, units 0 to 7
        TYPE_MAX = 10,
    };
    static constexpr int RECORD_MAX = 64;

    clMatrixStack();
    ~clMatrixStack();
    clMatrixStack(const clMatrixStack&) = delete;
    clMatrixStack& operator=(const clMatrixStack&) = delete;

    // A type outside 0 to 9 makes the recording operations do nothing until a valid
    // type is selected again.
    void setType(int type);
    int getType() const;

    void multMatrix(const nsSystem::nsMath::clMatrix44f& matrix);
    void loadIdentity();
    void loadMatrix(const nsSystem::nsMath::clMatrix44f& matrix);
    void pushMatrix();
    void popMatrix();
    void pushAll();
    void popAll();
    // Empties every type; types that had records are reloaded as the identity at the
    // next upload.
    void clearMatrix();

    // The 16 floats of the type's current matrix, recomputed when stale; the identity
    // for a type outside 0 to 9.
    const float* getMatrix(int type) const;
    // Loads every changed matrix into GL: projection, modelview, then the texture
    // matrices of units 0 to 7 (this leaves GL's active unit and matrix mode changed).
    void setRenderMatrix();

    int getRecordCount(int type) const;
    bool isChanged(int type) const;

private:
    struct stData;
    void append_(int tag, const nsSystem::nsMath::clMatrix44f* matrix);
    void recompute_(int type) const;
    bool valid_() const;

    std::unique_ptr<stData> m_data;
};
