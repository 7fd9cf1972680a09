/*
 * Drives a plate with two choices. The two cursor sprites play the same row, and so do the label
 * and the prompt, so each pair stays in step. setup stores the four pictures and must run before
 * the other calls, which place the labels from them. change starts a moving segment that update
 * settles when it ends, while hold and decide take effect at once.
 */
#include "seq/util/clMenuSelect.h"

#include "seq/util/MenuSound.h"
#include "seq/util/MenuSprite.h"

namespace {

constexpr int STEADY_ROW[2] = {0, 3};
constexpr int DECIDED_ROW[2] = {1, 4};
constexpr int MOVING_ROW[2] = {2, 5};
constexpr int MES_APPEAR = 0;
constexpr int MES_STEADY = 1;
constexpr int MES_DECIDED = 2;
constexpr int MES_CHANGE = 3;

}  // namespace

clMenuSelect::clMenuSelect()
{
    PlayFile(m_plate, PLATE_ANIME, MENU_LOOP_WHOLE);
    PlayFile(m_cursor[0], CURSOR_ANIME[0], MENU_LOOP_WHOLE);
    PlayFile(m_cursor[1], CURSOR_ANIME[1], MENU_LOOP_WHOLE);
    PlayFile(m_label, LABEL_ANIME, MENU_LOOP_WHOLE);
    PlayFile(m_prompt, LABEL_ANIME, MENU_LOOP_WHOLE);
    m_prompt.setPosition(0.0f, PROMPT_Y);
}

void clMenuSelect::setup(const int (&image)[4], const int (&cursor)[2])
{
    for (int i = 0; i < 4; ++i) {
        m_image[i] = image[i];
    }
    m_plate.setImageReplace(PLATE_PART, m_image[0]);
    // The label and prompt sprites play the same file, so each one empties the parts that the
    // other shows.
    m_label.setImageReplace(PROMPT_PART, MENU_EMPTY_IMAGE);
    showLabels_(0);
    if (m_image[2] == MENU_EMPTY_IMAGE && m_image[3] == MENU_EMPTY_IMAGE) {
        m_label.setImageReplace(LABEL_FRAME_PART, MENU_EMPTY_IMAGE);
    }
    m_prompt.setImageReplace(PROMPT_PART, m_image[1]);
    for (int part : {LABEL_PART[0], LABEL_PART[1], LABEL_FRAME_PART}) {
        m_prompt.setImageReplace(part, MENU_EMPTY_IMAGE);
    }
    for (int i = 0; i < 2; ++i) {
        if (cursor[i] != 0) {
            m_cursor[0].setImageReplace(CURSOR_PART[i], cursor[i]);
        }
    }
    for (clSpriteAnime* sprite : {&m_plate, &m_cursor[0], &m_cursor[1], &m_label, &m_prompt}) {
        sprite->loadSprite();
    }
    // This shows choice 0 but leaves m_selected and m_state alone; a screen that starts on choice
    // 1 has to call hold(1) afterwards.
    setAnime_(STEADY_ROW[0]);
    setMesAnime_(MES_APPEAR);
}

void clMenuSelect::hold(int choice)
{
    m_selected = choice;
    m_state = STATE_STEADY;
    setAnime_(STEADY_ROW[choice]);
    showLabels_(choice);
}

void clMenuSelect::change(int choice)
{
    m_selected = choice;
    m_state = STATE_CHANGING;
    setAnime_(MOVING_ROW[choice]);
    // Equal labels would look the same after the swap, so their change segment is left out. The
    // labels trade places only when update settles the change.
    if (m_image[2] != m_image[3]) {
        setMesAnime_(MES_CHANGE);
    }
    PlayOneshot(CURSOR_SOUND);
}

void clMenuSelect::decide(int choice)
{
    // Leaving the changing state also stops update from settling a change still under way, which
    // would put the steady segments over the decided ones.
    m_state = STATE_DECIDED;
    setMesAnime_(MES_DECIDED);
    setAnime_(DECIDED_ROW[choice]);
    showLabels_(choice);
}

void clMenuSelect::update()
{
    // The first cursor sprite can answer for both, because they start the same row together.
    if (m_state == STATE_CHANGING && m_cursor[0].isBound()) {
        m_state = STATE_STEADY;
        setMesAnime_(MES_STEADY);
        setAnime_(STEADY_ROW[m_selected]);
        showLabels_(m_selected);
    }
    for (clSpriteAnime* sprite : {&m_plate, &m_cursor[0], &m_cursor[1], &m_label, &m_prompt}) {
        sprite->update();
    }
}

void clMenuSelect::draw()
{
    for (clSpriteAnime* sprite : {&m_plate, &m_cursor[0], &m_cursor[1], &m_label, &m_prompt}) {
        sprite->draw();
    }
}

void clMenuSelect::setAnime_(int row)
{
    PlayRow(m_cursor[0], nsMenuSelect::AnimData[row]);
    PlayRow(m_cursor[1], nsMenuSelect::AnimData[row]);
}

void clMenuSelect::setMesAnime_(int row)
{
    PlayRow(m_label, nsMenuSelect::nsMes::AnimData[row]);
    PlayRow(m_prompt, nsMenuSelect::nsMes::AnimData[row]);
}

void clMenuSelect::showLabels_(int choice)
{
    // Choice 0 puts image 2 first and image 3 second; choice 1 gives 3, then 2.
    m_label.setImageReplace(LABEL_PART[0], m_image[2 + choice]);
    m_label.setImageReplace(LABEL_PART[1], m_image[3 - choice]);
}
