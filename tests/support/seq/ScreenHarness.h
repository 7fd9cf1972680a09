#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/seq/clFiberManager.h"
#include "race/clWorkSpace.h"

class clBookKeeping;
class clLightControl;
class clMenuInput;
class clMenuService;
class clRaceService;
class FakeBattle;
class FakeInputDevice;
class FakeLampSwitch;
class FakeSoundService;
class GraphicFrameStack;
class SndCallRecorder;

// What one frame left behind: the fader, what the screens wrote into the work space,
// the bookkeeping and this cabinet's battle record, and the sprites entered into both
// sprite lists (image and opacity, in list order).
struct stScreenFrame {
    struct stSprite {
        int image;
        float alpha;
    };

    int frame = 0;
    bool running = false;  // a sequence still holds a slot
    float fade = 0.0f;
    float fadeTarget = 0.0f;
    emGameModeID gameMode = GAME_MODE_SINGLE;
    emTransmission transmission = TRANSMISSION_AUTOMATIC;
    bool useGhost = false;
    bool incursion = false;
    int playerNum = 0;
    int automaticCount = 0;  // the bookkeeping's transmission choices, all modes
    int manualCount = 0;
    int scene = 0;  // this cabinet's battle record; 0 and false without a link
    bool entryRequest = false;
    bool winner = false;
    std::vector<stSprite> sprites;
    std::vector<stSprite> frontSprites;
    // The frame's drawing left the projection and modelview stacks with the records it
    // found (GLViewMatrixRecords).
    bool matrixStacksKept = true;

    bool shows(int image) const;
};

// Runs screens (sequences on their fibers) as the frame loop does, one frame at a time,
// with the objects they talk to made for the test: an input device whose buttons and
// steering the test scripts, the menu input, a lamp switch and a sound service that note
// what they are asked ("<frame>: <request>"; the one-shots, the music's fades and next
// tunes through the sound library's recorder), the work space with the race service that
// the bookkeeping counts by, the bookkeeping, the in-menu overlay's service and, when
// asked for, a battle state whose linked seats the test scripts. Each frame is recorded.
//
// Needs a current GL context (the program's graphic frame draws the sprites) and a
// working folder prepared by PrepareScreenFolder, with the screen time limits written
// (WriteSeqTimers) before the harness is made.
class ScreenHarness {
public:
    explicit ScreenHarness(bool link = false);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    clFiberManager& manager() { return *m_manager; }
    FakeInputDevice& input() { return *m_input; }
    FakeSoundService& sound() { return *m_sound; }
    FakeLampSwitch& lamps() { return *m_lamps; }
    clWorkSpace& work() { return *m_work; }
    clBookKeeping& book() { return *m_book; }
    // Null without a link.
    FakeBattle* battle() { return m_battle.get(); }

    // One frame: the system update (lamps, input, menu input, the link's delivery,
    // sound, overlay), every sequence's turn, then the drawing (sequences, overlay,
    // fader) into the sprite lists; then the frame is recorded.
    void frame();
    void frames(int count);
    // Draws the sequences only every `every` frames from now on (1: every frame), as
    // the frame loop's catch-up frames do, so that long runs stay quick.
    void setDrawEvery(int every) { m_draw_every = every; }
    // An interval no run reaches: the sequences are never drawn. Most race tests read
    // state, not pictures, and a drawn race frame costs the software renderer a hundred
    // times its update.
    static constexpr int NEVER_DRAWN = 1 << 30;
    // Composes each drawn frame from now on as the frame loop does (the scene through the
    // sequence buffer, both sprite lists over it, the matrix stacks emptied after it) onto
    // the window's back buffer, for a test that reads the picture back.
    void setComposed(bool composed) { m_composed = composed; }
    // Rasterises the drawn frames (the default), or, off, issues every draw call of them
    // (traced, counted, its GL state set) but lets the GL drop the primitives before they
    // become pixels (ScopedRasterDiscard): for a test that reads the draw order, the
    // calls or the state of drawn frames and none of their pixels.
    void setRasterised(bool rasterised) { m_rasterised = rasterised; }
    // Frames until no sequence holds a slot, at most `limit`; the frames run.
    int runToEnd(int limit = 3000);
    // Frames until `done` holds after a frame, at most `limit`; the frames run.
    int runUntil(const std::function<bool()>& done, int limit = 3000);

    // For the next frame only: the buttons pressed (START is the decide button), the
    // steering leaned fully to one side (−1 left, +1 right): one cursor move.
    void tap(uint32_t bits);
    void tapStart();
    void lean(int direction);

    int frameNumber() const { return m_frame; }
    const std::vector<stScreenFrame>& records() const { return m_records; }
    const stScreenFrame& last() const { return m_records.back(); }
    // The first recorded frame for which `test` holds; 0 when none.
    int firstFrame(const std::function<bool(const stScreenFrame&)>& test) const;
    // The sound requests ("<frame>: play 125", "<frame>: music 11 0", "<frame>: music
    // fade out 180", "<frame>: music next 5"; within a frame the sound service's before
    // the one-shot calls and the music's fades and next tunes, which the sound library's
    // recorder sees) and the lamp events.
    const std::vector<std::string>& soundLog() const;
    const std::vector<std::string>& lampLog() const;
    // The music and looping requests of frame `frame` ("music 8 0", "loop on"), in the
    // order asked.
    std::vector<std::string> musicAt(int frame) const;

private:
    void record_(bool matrixStacksKept);
    // Brings the sound log up to date: the service's new requests, then the one-shot
    // calls made since, in this frame.
    void syncSoundLog_() const;

    int m_frame = 0;
    int m_draw_every = 1;
    bool m_composed = false;
    bool m_rasterised = true;
    uint32_t m_tapped = 0;
    bool m_leaning = false;
    std::vector<stScreenFrame> m_records;
    mutable std::vector<std::string> m_sound_log;
    mutable std::size_t m_service_seen = 0;
    mutable std::size_t m_calls_seen = 0;
    std::unique_ptr<SndCallRecorder> m_calls;
    std::unique_ptr<GraphicFrameStack> m_graphics;
    // The program's frame loop holds one; without it the races' light groups would take
    // whatever lighting the last test's drawing left.
    std::unique_ptr<clLightControl> m_lights;
    std::unique_ptr<FakeInputDevice> m_input;
    std::unique_ptr<clMenuInput> m_menu_input;
    std::unique_ptr<FakeLampSwitch> m_lamps;
    std::unique_ptr<FakeSoundService> m_sound;
    std::unique_ptr<clWorkSpace> m_work;
    std::unique_ptr<clRaceService> m_race;
    std::unique_ptr<clBookKeeping> m_book;
    std::unique_ptr<clMenuService> m_menus;
    std::unique_ptr<FakeBattle> m_battle;
    std::unique_ptr<clFiberManager> m_manager;
};

// Prepares `root` (the working folder) for screens: the program's own data, the save
// folders and the menu screens' animation files.
void PrepareScreenFolder(const std::filesystem::path& root);
