#pragma once

#include <vector>

#include "common/math/clMatrix44f.h"
#include "effect/clGlowPrimitiveList.h"

class clDrawObject;

// What blooms in this frame's HDR pass: draw objects with the matrix to draw them at,
// and up to ten primitive lists handed to their owners for good. Pushes gather until
// the next draw; beyond the capacities they are dropped.
class clGlowList {
public:
    static constexpr int ENTRY_MAX = 50;
    static constexpr int PRIMITIVE_LIST_MAX = 10;

    clGlowList();
    ~clGlowList();
    clGlowList(const clGlowList&) = delete;
    clGlowList& operator=(const clGlowList&) = delete;

    // `object` (borrowed) at a copy of `matrix`, or at the identity when it is null.
    void push(clDrawObject* object, const nsSystem::nsMath::clMatrix44f* matrix);
    // The next list not yet handed out; null once all are.
    clGlowPrimitiveList* searchPrimitiveList();
    // An owner deleted before the glow list withdraws its list: the model and matrices
    // are dropped and the list draws nothing from then on. A list not of this glow list
    // is ignored.
    void releasePrimitiveList(clGlowPrimitiveList* list);
    // Draws the entries, then the handed-out lists, into the caller's target and state;
    // then the entries are gone. The objects keep their own world matrices.
    void draw();
    void clear() { m_count = 0; }

    int getCount() const { return m_count; }
    int getHandedOut() const { return m_handed_out; }

private:
    struct stEntry {
        clDrawObject* object;
        nsSystem::nsMath::clMatrix44f matrix;
    };

    std::vector<stEntry> m_entries;
    int m_count = 0;
    std::vector<clGlowPrimitiveList> m_lists;
    int m_handed_out = 0;
};
