#pragma once

#include <memory>
#include <vector>

#include "audio/nsAudioTypes.h"
#include "race/sound/clVoiceList.h"

// The race commentator: recorded lines for the laps to go, the final lap, the course's
// climax on the final lap, the player's crash, a rival about to be overtaken, an
// overtake, a rival closing in from behind, the player being overtaken and now and then
// a random remark. One line at a time: a line the announcer chooses itself waits until
// 240 updates have passed since the last one started.
//
// A race sequence makes one per race (talkative but in the time attack, which keeps to
// the lap, final-lap, climax and crash lines), enters the rivals, switches it on when
// the racing begins and off at the goal, calls `update` every frame and `playLapVoice`
// whenever the player's lap changes, all on the main thread. A line still playing when
// it is deleted ends by itself.
class clAnnounce {
public:
    static constexpr int COURSE_NUM = 5;
    // The course-line point of each course's climax; reached on the final lap it is
    // announced.
    static const int CLIMAX_POINT[COURSE_NUM];
    static const nsAudio::emOneshotType willPassVoice[3];
    static const nsAudio::emOneshotType passVoice[2];
    static const nsAudio::emOneshotType willPassedVoice[3];
    static const nsAudio::emOneshotType passedVoice[2];
    static const nsAudio::emOneshotType crashVoice[4];
    static const nsAudio::emOneshotType randomVoice[11];
    static const nsAudio::emOneshotType finalLap1stVoice[3];
    static const nsAudio::emOneshotType finalLap2ndVoice[6];
    // Updates a line blocks the announcer's own choice of the next.
    static constexpr int VOICE_UPDATES = 240;

    explicit clAnnounce(bool talkative);
    ~clAnnounce();
    clAnnounce(const clAnnounce&) = delete;
    clAnnounce& operator=(const clAnnounce&) = delete;

    // Enters a runner's lap record; the player's adds nothing, as `update` is given it.
    void entry(int runner, bool isPlayer);
    // The per-frame step for the player's lap record; nothing while switched off or
    // when the record does not exist.
    void update(int runner);
    // The line for the laps to go (the work space's laps); on the last lap it arms the
    // final-lap line that follows 79 updates later when `armFinalLap` is set.
    void playLapVoice(bool armFinalLap);
    // Starts a line, stopping the current one; false for none or for the current one.
    bool playVoice(nsAudio::emOneshotType voice);
    void setFinalLap() { m_final_lap = 1; }

    // On from the start of the racing to the goal.
    void setActive(bool on) { m_active = on; }
    bool isActive() const { return m_active; }
    // Set by the race sequence when the player's bike wipes out and the crash is to be
    // announced; cleared by the announcer.
    void setCrash(bool on) { m_crash = on; }
    bool isCrash() const { return m_crash; }
    nsAudio::emOneshotType getCurrentVoice() const { return m_voice; }

private:
    enum emEvent { EVENT_NONE = -1, EVENT_WILL_PASS, EVENT_PASS, EVENT_CLOSING_IN, EVENT_PASSED };

    bool finalLapLine_(int rank);
    emEvent neighbours_(int rank, float x, float z);
    bool isClose_(int rival, float x, float z) const;
    bool chooseLine_(int lap, int point, emEvent event, bool remark);

    bool m_talkative;
    bool m_active = false;
    bool m_crash = false;
    int m_voice_timer = 0;
    // Counts up from 1 once armed; 0 idle.
    int m_final_lap = 0;
    // -1 idle.
    int m_will_pass = -1;
    int m_closing_in = -1;
    int m_random = 1200;
    int m_start_delay = 0;
    // Runner numbers; -1 none.
    int m_rival_ahead = -1;
    int m_rival_behind = -1;
    nsAudio::emOneshotType m_voice = nsAudio::ONESHOT_TYPE_MAX;
    std::vector<int> m_rivals;
    std::unique_ptr<clVoiceList> m_will_pass_list;
    std::unique_ptr<clVoiceList> m_pass_list;
    std::unique_ptr<clVoiceList> m_closing_in_list;
    std::unique_ptr<clVoiceList> m_passed_list;
    std::unique_ptr<clVoiceList> m_crash_list;
    std::unique_ptr<clVoiceList> m_random_list;
};
