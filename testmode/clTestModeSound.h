#pragma once

#include "testmode/clTestModeScreen.h"

// SOUND TEST: the operator's game and attract volumes, heard and saved at once, and a
// request number that plays one of the 15 music tracks (2..16) or a speaker test (1)
// with SERVICE. The speaker test plays a sound from the left, the right and the centre,
// 110 frames apart, naming each; music fades out after 600 frames. Changing a digit of
// the number stops what plays; changing a volume does not.
class clTestModeSound final : public clTestModeScreen {
public:
    enum emRow { ROW_GAME, ROW_ATTRACT, ROW_REQUEST, ROW_EXIT };
    enum emValue { VALUE_GAME, VALUE_ATTRACT, VALUE_HUNDREDS, VALUE_TENS, VALUE_UNITS, VALUE_NUM };
    static constexpr int SPEAKER_TEST = 1;
    static constexpr int FIRST_TRACK_NUMBER = 2;
    static constexpr int LAST_NUMBER = 16;
    static constexpr int STEP_FRAMES = 110;
    static constexpr int FADE_FRAME = 600;
    static constexpr int FADE_UPDATES = 60;
    static constexpr int PLAY_FRAMES = 660;

    explicit clTestModeSound(clTestMode* owner);
    // Stops the music, saves both volumes and makes the game volume the one in force.
    ~clTestModeSound() override;
    void update() override;

    int getCursor() const { return m_cursor; }
    int getValue(emValue value) const { return m_values[value]; }
    // The request number the three digits make.
    int getNumber() const;
    bool isPlaying() const { return m_playing; }
    // Steps value `index` by one; digits wrap (and stop what plays), volumes stop at their
    // ends and are saved.
    void adjustValue(int index, bool up, bool wrap);

private:
    void select_(int delta);
    void stepNumber_(int delta);
    void enter_();
    void requestPlay_();
    void stop_();
    void updatePlay_();
    void playStep_();
    void drawItemLine_(const stTestModeItem& item, float y) const override;
    void drawValue_(int row, float y) const;
    void drawNumber_(float y) const;

    int m_cursor = ROW_EXIT;
    int m_play_counter = -1;
    int m_values[VALUE_NUM] = {};
    int m_digit = 0;
    bool m_playing = false;
    int m_step = -1;
};
