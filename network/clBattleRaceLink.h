#pragma once

#include "common/system/teSingleton.h"
#include "race/clRaceLink.h"

class clBattle;

// The race's questions about the link, answered from the linked battle state that owns
// it and registered for that state's lifetime: whether this cabinet is its group's
// master and which seats share its group.
class clBattleRaceLink final : public clRaceLink {
public:
    explicit clBattleRaceLink(const clBattle& battle) : m_battle(battle) {}

    bool hasBattle() const override { return true; }
    bool isMaster() const override;
    bool isFieldMember(int seat) const override;

private:
    const clBattle& m_battle;
    teSingletonRegistration<clRaceLink> m_registration{this};
};
