#pragma once

#include <deque>
#include <vector>

#include "race/clEffectService.h"

// Stands in for the scene's effect manager: registered as the effect service for its
// lifetime, it answers the road sector from its public field and keeps every trail,
// trail primitive and glow it is handed, so that tests can look at them.
class FakeEffectService final : public clEffectService {
public:
    struct stTail final : clTail {
        explicit stTail(clDrawObject* m) : model(m) {}
        void setVisible(bool v) override { visible = v; }
        clDrawObject* model;
        bool visible = true;
    };
    struct stTailPrimitives final : clTailPrimitives {
        explicit stTailPrimitives(clDrawPrimitives* m) : model(m) {}
        void pushMatrix(const nsSystem::nsMath::clMatrix44f& matrix) override { matrices.push_back(matrix); }
        clDrawPrimitives* model;
        std::vector<nsSystem::nsMath::clMatrix44f> matrices;
    };
    struct stGlow {
        clDrawObject* model;
        nsSystem::nsMath::clMatrix44f matrix;
    };

    int getSector() const override { return sector; }
    clTail* createTail(clDrawObject& model) override
    {
        if (tailsFull) {
            return nullptr;
        }
        return &tails.emplace_back(&model);
    }
    clTailPrimitives* createPrimitives(clDrawPrimitives& model) override { return &primitives.emplace_back(&model); }
    void pushGlow(clDrawObject* model, const nsSystem::nsMath::clMatrix44f* matrix) override
    {
        glows.push_back({model, *matrix});
    }

    int sector = -1;
    // Every trail in use: createTail gives null.
    bool tailsFull = false;
    // Deques, so that the addresses handed out stay put.
    std::deque<stTail> tails;
    std::deque<stTailPrimitives> primitives;
    std::vector<stGlow> glows;

private:
    teSingletonRegistration<clEffectService> m_registration{this};
};
