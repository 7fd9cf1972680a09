#pragma once

#include <memory>

#include "common/math/clMatrix44f.h"

// The twelve traffic-car models of a race or scene, loaded once and shared by every car:
// the traffic code binds the model of a kind and variant, draws each car of it with its
// matrix and unbinds. A model that did not load is never bound, so its cars are not
// drawn. Main thread only.
class clDrawOtherCarManager {
public:
    static constexpr int KIND_NUM = 4;
    static constexpr int VARIANT_NUM = 3;
    // Model files (under "data/model/") by kind and variant; a file named in several
    // slots is loaded once per slot.
    static constexpr const char* ModelFile[KIND_NUM][VARIANT_NUM] = {
        {"ot_m.bin", "ot_m1.bin", "ot_m2.bin"},
        {"ot_l.bin", "ot_l.bin", "ot_l.bin"},
        {"ot_s.bin", "ot_s1.bin", "ot_s.bin"},
        {"ot_t_00.bin", "ot_t_00.bin", "ot_t_00.bin"},
    };

    clDrawOtherCarManager();
    ~clDrawOtherCarManager();
    clDrawOtherCarManager(const clDrawOtherCarManager&) = delete;
    clDrawOtherCarManager& operator=(const clDrawOtherCarManager&) = delete;

    // Binds the model of `kind` 0..3 and `variant` 0..2 for drawing; false, leaving the
    // bound model as it was, for any other kind or variant or a model that did not load.
    bool bind(int kind, int variant);
    // Draws the bound model under `matrix`; nothing while none is bound.
    void draw(const nsSystem::nsMath::clMatrix44f& matrix);
    // Releases the bound model and forgets it.
    void unbind();

    // The bound kind and variant, -1 while none is bound.
    int getKind() const;
    int getVariant() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
};
