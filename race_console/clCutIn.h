#pragma once

#include <array>
#include <cstdint>

#include "common/sprite/clSpriteEntry.h"
#include "race/clLap.h"
#include "race/sound/clAnnounce.h"

class clSpriteManager;

// The course's boss rider talking to the player during a race: a window with the
// speaker's face and a picture of a spoken line slides in at a screen anchor, stays and
// slides out. The line is chosen each race frame from the race situation (overtakes,
// bumps, crashes, ranks, the final lap) or requested by a sequence; a guest rider who
// joined the race speaks through the same window. Not a console element: the sequences
// own it, step it and draw it over the HUD.
class clCutIn {
public:
    enum enDatum { DATUM_TOP = 0, DATUM_BOTTOM = 1, DATUM_RIGHT = 2 };

    static constexpr int MESSAGE_NUM = 36;
    static constexpr int BIKE_NUM = 5;
    static constexpr int COURSE_NUM = 5;
    // The boss's bike type by course.
    static constexpr int BIKE_TYPE_LIST[COURSE_NUM] = {0, 4, 2, 1, 3};
    // Past this point on the final lap no situation line shows any more; the announcer's
    // climax points.
    static constexpr const int (&CLIMAX_POINT)[COURSE_NUM] = clAnnounce::CLIMAX_POINT;
    static constexpr int SHOW_FRAMES = 300;

    // A null manager selects the graphic frame's normal sprite list. Loads the boss's and
    // the guest's faces and lines.
    clCutIn(enDatum anchor, clSpriteManager* sprites);
    ~clCutIn() = default;
    clCutIn(const clCutIn&) = delete;
    clCutIn& operator=(const clCutIn&) = delete;

    // An anchor outside 0..2 is 0.
    void setDatum(enDatum anchor);
    void setRaceDatum() { setDatum(DATUM_BOTTOM); }
    // A boss line 0..35 for `frames` frames (the same-bike variant where there is one);
    // a negative line ends the shown one in 20 frames.
    void setMessage(int line, int frames);
    // The guest of bike type `bike` announces itself.
    void setIntrudeMessage(int bike, int frames);
    // The player bumped rival `rival` of the race (0 the boss).
    void setCrash(int rival);
    // The race step with the three riders' lap slots; `guestRunner` -1 without a guest.
    void update(int playerRunner, int bossRunner, int guestRunner);
    // The step of scenes without a race.
    void update();
    void draw();

    // The sprites `draw` enters, face, window and message; false when it enters none.
    bool getEntries(std::array<clSpriteEntry, 3>& out) const;
    bool isShowing() const { return m_showing; }
    int getMessage() const { return m_message; }
    int getTimer() const { return m_timer; }
    int getAnchor() const { return m_anchor; }
    int getFaceImage() const { return m_face.m_image_id; }
    int getMessageImage() const { return m_message_sprite.m_image_id; }
    uint8_t getEventFlags() const { return m_event; }

    bool m_enabled = true;

private:
    // The countdown of a shown line.
    void checkContinueDraw();
    void show_(int bike, int line, int frames);
    // The race checks of a frame without a shown line; `overtake` is the frame's
    // overtake result (1 / -1 the boss, 2 / -2 the guest, 0 none).
    void choose_(const clLap::_stlap& player, const clLap::_stlap& boss, const clLap::_stlap* guest, int overtake,
                 bool secondPlace);
    bool crashTrigger_();
    // The overtake result against one rider: `sign` (1 the boss, 2 the guest) when the
    // player has just come ahead, -`sign` when it has just fallen behind, else 0.
    int overtake_(const clLap::_stlap& player, const clLap::_stlap& other, uint8_t aheadBit, int sign);
    int variant_(int line) const { return m_same_bike ? line + 1 : line; }

    clSpriteEntry m_window;
    clSpriteEntry m_face;
    clSpriteEntry m_message_sprite;
    clSpriteManager* m_sprite_manager;
    int32_t m_timer = 0;
    int32_t m_duration = 0;
    int32_t m_wall_count = 0;
    int32_t m_anchor = 0;
    int32_t m_second_frames = 0;
    int32_t m_message = -1;
    bool m_showing = false;
    bool m_same_bike = false;
    bool m_climax = false;
    bool m_second_said = false;
    uint8_t m_event = 0;
    uint8_t m_prev_event = 0;
    uint8_t m_said = 0;
    int m_boss_bike = 0;
    int m_guest_bike = -1;
};
