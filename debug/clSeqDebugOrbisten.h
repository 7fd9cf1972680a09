#pragma once

#include <memory>

#include "common/seq/clFiber.h"
#include "debug/OrbistenMenuData.h"

class clFiberManager;
class clSpriteFont;
class clSpriteManager;

// The race test menu, sequence 12: the course, bike class and normal or bonus single
// race set here go into the work space when a row starts its scene (a race test scene,
// a game screen or a recording tool) as a child; the list is hidden while the child runs
// and shown again, the fade cleared, two frames after it ended. "exit" goes back to the
// top menu. A row that starts nothing (no slot free, a play-demo record that is not a
// single race, no play-demo records at all) goes back to the list at once.
//
// A child's images come and go with their reference counts: the menu holds none and
// releases none, so an image the running program still holds stays loaded.
class clSeqDebugOrbisten final : public clFiber {
public:
    static constexpr int CHILD_SETTLE_FRAMES = 2;
    static constexpr int GOAL_RANK_NUM = 8;
    static constexpr int BONUS_NUM = 2;
    // The texts, in the order the menu enters them.
    enum enText {
        TEXT_LABELS,
        TEXT_CURSOR,
        TEXT_BIKE,
        TEXT_COURSE,
        TEXT_BONUS,
        TEXT_DEMO_LIST,
        TEXT_DEMO_NUMBER,
        TEXT_GOAL_RANK,
        TEXT_NUM
    };

    // Runs "data/lua/battleDefaultPos.lua"'s getters once, as the battle scenes do, so that
    // a broken grid script shows here first.
    clSeqDebugOrbisten();
    ~clSeqDebugOrbisten() override;

    // The rows shown and started (the game's own table unless set); before the first turn.
    void setRows(const stOrbistenRow* rows) { m_rows = rows; }
    int getRow() const { return m_row; }
    int getCourse() const { return m_course; }
    int getBike() const { return m_bike; }
    int getBonus() const { return m_bonus; }
    int getDemoNumber() const { return m_demo_number; }
    int getGoalRank() const { return m_goal_rank; }
    bool isHidden() const { return m_hidden; }
    clFiber* getChild() const { return m_child; }
    const clSpriteFont& getText(enText text) const { return *m_texts[text]; }
    const clSpriteManager* getSpriteList() const { return m_sprites.get(); }

    void run(void* manager);
    void draw() override;
    void yield();

private:
    void readGridScript_();
    void menu_();
    void changeValues_(int step);
    void showValues_();
    void leave_();
    void startChild_();
    void createChild_();

    const stOrbistenRow* m_rows = OrbistenMenuData;
    std::unique_ptr<clSpriteManager> m_sprites;
    std::unique_ptr<clSpriteFont> m_texts[TEXT_NUM];
    int m_course = 0;
    int m_bike = 0;
    int m_row = 0;
    int m_demo_number = 0;
    int m_bonus = 0;
    int m_goal_rank = 0;
    bool m_hidden = false;
    bool m_start_request = false;
    clFiberManager* m_manager = nullptr;
    clFiber* m_child = nullptr;
};

// The entry of sequence 12: the menu's run argument is the fiber manager, which starts
// its children. Null when no slot is free.
clSeqDebugOrbisten* seqDebugOrbisten(clFiberManager& manager);
