/*
 * Gathers draw objects and hands out primitive lists, then draws both in one `draw` call. Both
 * arrays get their full size in the constructor, so a handed-out list pointer stays valid as long
 * as the glow list.
 */
#include "effect/clGlowList.h"

#include "common/draw/clDrawObject.h"

using nsSystem::nsMath::clMatrix44f;

clGlowList::clGlowList() : m_entries(ENTRY_MAX), m_lists(PRIMITIVE_LIST_MAX) {}

clGlowList::~clGlowList() = default;

void clGlowList::push(clDrawObject* object, const clMatrix44f* matrix)
{
    static const clMatrix44f EmptyMatrix = clMatrix44f::identity();
    if (m_count >= ENTRY_MAX) {
        return;
    }
    m_entries[static_cast<std::size_t>(m_count++)] = {object, matrix != nullptr ? *matrix : EmptyMatrix};
}

clGlowPrimitiveList* clGlowList::searchPrimitiveList()
{
    if (m_handed_out >= PRIMITIVE_LIST_MAX) {
        return nullptr;
    }
    // The count never goes down, so a released list is not handed out again.
    return &m_lists[static_cast<std::size_t>(m_handed_out++)];
}

void clGlowList::releasePrimitiveList(clGlowPrimitiveList* list)
{
    for (int i = 0; i < m_handed_out; ++i) {
        clGlowPrimitiveList& held = m_lists[static_cast<std::size_t>(i)];
        if (&held == list) {
            held.m_model = nullptr;
            // Needed because a list without a model does not empty itself in its own `draw`.
            held.clear();
        }
    }
}

void clGlowList::draw()
{
    for (int i = 0; i < m_count; ++i) {
        const stEntry& entry = m_entries[static_cast<std::size_t>(i)];
        // The object draws at its own world matrix, so the entry's is swapped in and the old one
        // put back; one object can thus be pushed several times at different places.
        clMatrix44f& world = *entry.object->getMatrix();
        const clMatrix44f saved = world;
        world = entry.matrix;
        entry.object->draw(false, true, 0.0f, 0.0f);
        world = saved;
    }
    for (int i = 0; i < m_handed_out; ++i) {
        m_lists[static_cast<std::size_t>(i)].draw();
    }
    m_count = 0;
}
