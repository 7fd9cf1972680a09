/*
 * Keeps one loaded model per kind and variant in a flat array and remembers which one is bound. A
 * caller binds, draws any number of matrices and unbinds; only unbind releases a model, so it
 * belongs between two binds.
 */
#include "seq/util/clDrawOtherCarManager.h"

#include <array>

#include "common/draw/clDrawPrimitives.h"

struct clDrawOtherCarManager::stPimpl {
    int kind = -1;
    int variant = -1;
    std::array<std::unique_ptr<clDrawPrimitives>, KIND_NUM * VARIANT_NUM> model;

    // The slot is kind * 3 + variant, so kind 2, variant 1 is slot 7. Testing kind alone is enough
    // because bind and unbind set both numbers together.
    clDrawPrimitives* bound() const { return kind >= 0 ? model[kind * VARIANT_NUM + variant].get() : nullptr; }
};

clDrawOtherCarManager::clDrawOtherCarManager() : m_pimpl(std::make_unique<stPimpl>())
{
    for (int kind = 0; kind < KIND_NUM; ++kind) {
        for (int variant = 0; variant < VARIANT_NUM; ++variant) {
            m_pimpl->model[kind * VARIANT_NUM + variant] = std::make_unique<clDrawPrimitives>(ModelFile[kind][variant]);
        }
    }
}

clDrawOtherCarManager::~clDrawOtherCarManager() = default;

bool clDrawOtherCarManager::bind(int kind, int variant)
{
    // Negative numbers are refused too: they would name a slot before the first.
    if (kind < 0 || kind >= KIND_NUM || variant < 0 || variant >= VARIANT_NUM) {
        return false;
    }
    clDrawPrimitives& model = *m_pimpl->model[kind * VARIANT_NUM + variant];
    if (model.isDisabled()) {
        return false;
    }
    m_pimpl->kind = kind;
    m_pimpl->variant = variant;
    model.bind(false, false);
    return true;
}

void clDrawOtherCarManager::draw(const nsSystem::nsMath::clMatrix44f& matrix)
{
    if (clDrawPrimitives* model = m_pimpl->bound()) {
        model->draw(matrix);
    }
}

void clDrawOtherCarManager::unbind()
{
    // The release comes before the reset, because bound() finds the model through these two
    // numbers.
    if (clDrawPrimitives* model = m_pimpl->bound()) {
        model->unbind();
    }
    m_pimpl->kind = -1;
    m_pimpl->variant = -1;
}

int clDrawOtherCarManager::getKind() const { return m_pimpl->kind; }
int clDrawOtherCarManager::getVariant() const { return m_pimpl->variant; }
