/*
 * Picks one of three animation rows from the cabinet count and the open flag and plays it through
 * one clSpriteAnime, shown only while the draw flag is on.
 */
#include "seq/front/clTitleBattleMessage.h"

#include <algorithm>

#include "common/sprite/clSpriteAnime.h"

const clTitleBattleMessage::stAnimRow clTitleBattleMessage::AnimData[3] = {{2, 0, 0}, {4, 1, 99}, {4, 1, 199}};
const int clTitleBattleMessage::ReplaceID[3] = {615, 616, 617};

clTitleBattleMessage::clTitleBattleMessage() : m_anime(std::make_unique<clSpriteAnime>())
{
    m_anime->setAnime(ANIME_ID, AnimData[0].mode, AnimData[0].first, AnimData[0].count, 1);
}

clTitleBattleMessage::~clTitleBattleMessage() = default;

void clTitleBattleMessage::update(int battleCabinets, bool open)
{
    // Row 0 can be left at once; rows 1 and 2 wait for isBound.
    if ((m_anime->isBound() || m_row == 0) && m_draw) {
        m_row = battleCabinets >= 2 ? 2 : open ? 1 : 0;
        const stAnimRow& row = AnimData[m_row];
        m_anime->setAnime(row.mode, row.first, row.count, 1);
    }
    // Two or fewer cabinets take 615, three 616, four or more 617.
    m_anime->setImageReplace(COUNT_IMAGE, ReplaceID[std::clamp(battleCabinets - 2, 0, 2)]);
    m_anime->update();
}

void clTitleBattleMessage::draw()
{
    if (m_draw) {
        m_anime->draw();
    }
}
