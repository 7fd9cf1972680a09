#pragma once

#include "common/sprite/clSpriteAnime.h"

// The two-choice plate of the choice screens: a plate, a cursor drawn by two sprites
// that always play together, the two choice labels and the prompt above them. The
// screen feeds it four pictures: the plate's, the prompt's and the labels of choice 0
// and choice 1. Its state is 0 steady, 1 while a change of choice is animated, 2 once
// decided.
class clMenuSelect {
public:
    static constexpr int PLATE_ANIME = 82;
    static constexpr int CURSOR_ANIME[2] = {83, 84};
    static constexpr int LABEL_ANIME = 85;
    static constexpr int PLATE_PART = 487;
    static constexpr int PROMPT_PART = 1094;
    static constexpr int LABEL_PART[2] = {1092, 1093};
    static constexpr int LABEL_FRAME_PART = 851;
    // The parts of the first cursor sprite that carry the two choices' names.
    static constexpr int CURSOR_PART[2] = {1549, 1480};
    static constexpr float PROMPT_Y = 90.0f;
    static constexpr int CURSOR_SOUND = 130;

    enum emState { STATE_STEADY = 0, STATE_CHANGING = 1, STATE_DECIDED = 2 };

    // The five sprites, each looping its whole file.
    clMenuSelect();

    // Shows the screen's pictures: image[0] on the plate, image[1] as the prompt,
    // image[2] and image[3] as the labels (image 1 on both: no labels, and no label
    // frame); `cursor` names the choices on the cursor unless 0. Loads every picture and
    // starts the appearing segments.
    void setup(const int (&image)[4], const int (&cursor)[2]);
    // Stands on `choice` without a sound or a change animation.
    void hold(int choice);
    // Moves to `choice` with the change animation and the cursor sound.
    void change(int choice);
    // Shows `choice` as decided.
    void decide(int choice);
    // One frame: a finished change settles, then the sprites step.
    void update();
    void draw();

    int getSelected() const { return m_selected; }
    int getState() const { return m_state; }
    const clSpriteAnime& getCursor() const { return m_cursor[0]; }
    const clSpriteAnime& getLabel() const { return m_label; }
    const clSpriteAnime& getPrompt() const { return m_prompt; }

private:
    void setAnime_(int row);
    void setMesAnime_(int row);
    // The labels in their places for `choice`: the chosen one on the first part.
    void showLabels_(int choice);

    int m_selected = 0;
    int m_state = STATE_STEADY;
    int m_image[4] = {};
    clSpriteAnime m_plate;
    clSpriteAnime m_cursor[2];
    clSpriteAnime m_label;
    clSpriteAnime m_prompt;
};
