/*
 * Runs screens frame by frame without the real devices, and keeps a record of each frame for tests
 * to query. The constructor builds the services and fakes that a screen relies on; a test queues a
 * tap or a lean, then advances with frame() or one of the run functions built on it. frame() feeds
 * the input, updates the services, runs and perhaps draws the screen, then stores a record and
 * releases the input. Sounds from the fake service and from the recorded library calls are merged
 * into one log, with frame numbers from the shared m_frame counter.
 */
#include "tests/support/seq/ScreenHarness.h"

#include <array>
#include <cstdio>

#include "common/draw/clGraphicFrame.h"
#include "common/gl/GLInclude.h"
#include "common/gl/clLightControl.h"
#include "common/gl/glpack.h"
#include "common/io/clBookKeeping.h"
#include "common/io/clInputBits.h"
#include "common/io/clMenuInput.h"
#include "common/sprite/clFader.h"
#include "common/sprite/clSpriteManager.h"
#include "common/system/clMenuService.h"
#include "race/clWorkSpaceService.h"
#include "race/ranking/clRankingDataManager.h"
#include "seq/util/clMenuManagerService.h"
#include "tests/support/audio/SndCallRecorder.h"
#include "tests/support/common/FakeInputDevice.h"
#include "tests/support/common/FakeLampSwitch.h"
#include "tests/support/common/FakeSoundService.h"
#include "tests/support/common/GraphicFrameStack.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/RasterDiscard.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/network/FakeBattle.h"
#include "tests/support/seq/DataTree.h"

namespace {

std::vector<stScreenFrame::stSprite> Sprites(const clSpriteManager* list)
{
    // Copies the picture number and the alpha of each packet, so a record stays valid after the
    // sprite list is reused. A null list gives no sprites.
    std::vector<stScreenFrame::stSprite> sprites;
    if (list != nullptr) {
        for (const clSpriteManager::clPacket_& packet : list->getFramePackets()) {
            sprites.push_back({packet.image, packet.modulate[3]});
        }
    }
    return sprites;
}

// The sound log's text for a call the sound library recorded ("play 125", "music fade out
// 180", "music next 5", "race volume 0.500"); empty for the music requests the sound service notes itself
// (play, stop, looping) and for the one-shots' settings.
std::string SoundLogEntry(const nsAudio::stSndCall& call)
{
    using K = nsAudio::stSndCall;
    switch (call.kind) {
    case K::PLAY:
        return "play " + std::to_string(call.id);
    case K::STOP:
        return "stop " + std::to_string(call.id);
    case K::MUSIC_FADE_IN:
        return "music fade in " + std::to_string(call.updates);
    case K::MUSIC_FADE_OUT:
        return "music fade out " + std::to_string(call.updates);
    case K::MUSIC_NEXT:
        return "music next " + std::to_string(call.tune);
    case K::RACE_VOLUME: {
        char text[32];
        std::snprintf(text, sizeof text, "race volume %.3f", static_cast<double>(call.factor));
        return text;
    }
    default:
        // The empty text tells syncSoundLog_ to skip the call, so a new kind of call stays out of
        // the log until it gets a case above.
        return {};
    }
}

}  // namespace

bool stScreenFrame::shows(int image) const
{
    for (const stSprite& sprite : sprites) {
        if (sprite.image == image) {
            return true;
        }
    }
    return false;
}

void PrepareScreenFolder(const std::filesystem::path& root)
{
    LinkProgramData(root);
    MakeSaveArea(root.string());
    WriteMenuScreenAnimations(root);
}

ScreenHarness::ScreenHarness(bool link)
    : m_calls(std::make_unique<SndCallRecorder>()),
      m_graphics(std::make_unique<GraphicFrameStack>()),
      m_lights(std::make_unique<clLightControl>()),
      m_input(std::make_unique<FakeInputDevice>()),
      m_menu_input(std::make_unique<clMenuInput>()),
      m_lamps(std::make_unique<FakeLampSwitch>()),
      m_sound(std::make_unique<FakeSoundService>()),
      m_work(std::make_unique<clWorkSpace>()),
      m_race(std::make_unique<clWorkSpaceService>()),
      m_book(std::make_unique<clBookKeeping>()),
      m_menus(std::make_unique<clMenuManagerService>()),
      m_manager(std::make_unique<clFiberManager>())
{
    if (link) {
        m_battle = std::make_unique<FakeBattle>();
    }
    // The fakes read the frame number through these pointers into the harness, so the harness must
    // stay at one address while they live.
    m_sound->frame = &m_frame;
    m_lamps->frame = &m_frame;
}

// A screen run here may have made the rankings on first use; the next test starts
// without them, so it reads the records it writes rather than these.
ScreenHarness::~ScreenHarness()
{
    // Goes first, while the services and fakes made in the constructor still exist; otherwise the
    // order of the members would decide what is left when the screens are torn down.
    m_manager.reset();
    clRankingDataManager::destroy();
}

// Taps add up until the next frame(), which presses all of them together and releases them at its
// end, so a tap lasts one frame.
void ScreenHarness::tap(uint32_t bits) { m_tapped |= bits; }

void ScreenHarness::tapStart() { tap(nsInputBit::VIEW_CHANGE); }

// A negative direction turns the handle fully left, zero or a positive one fully right. The next
// frame() puts it back to the centre.
void ScreenHarness::lean(int direction)
{
    m_input->setHandle(direction < 0 ? -1.0f : 1.0f);
    m_leaning = true;
}

void ScreenHarness::frame()
{
    // Collects the calls made since the last frame before the counter moves, so a sound triggered
    // between frames 7 and 8 is logged under 7.
    syncSoundLog_();
    m_frame += 1;
    m_input->press(static_cast<int>(m_tapped));
    m_lamps->update();
    m_input->update();
    m_menu_input->exec();
    if (m_battle != nullptr) {
        m_battle->deliver();
    }
    m_sound->update();
    m_menus->update();
    clGraphicFrame* graphics = clGraphicFrame::getInstance();
    graphics->beginSprite();
    m_manager->run();
    // With m_draw_every at 3, frames 3, 6 and 9 are drawn. The screen's logic runs on the others
    // too; what they skip is drawList and the composing. The divisor must not be 0.
    const bool drawn = m_frame % m_draw_every == 0;
    const bool composed = drawn && m_composed;
    // Lasts to the end of frame(), so it also covers the menus and the fader. It takes effect on
    // drawn frames whose pixels are not wanted.
    const ScopedRasterDiscard discard(drawn && !m_rasterised);
    if (composed) {
        glClearDepth(1.0);
        graphics->bindSequence();
    }
    const std::array<int, 2> matrixRecords = GLViewMatrixRecords();
    if (drawn) {
        m_manager->drawList();
    }
    m_menus->draw();
    graphics->drawFader();
    // Must be compared before GLClearMatrix below, which could otherwise hide a matrix push that
    // the drawing left without its pop.
    const bool matrixStacksKept = GLViewMatrixRecords() == matrixRecords;
    if (composed) {
        graphics->endFrame(true);
        GLClearMatrix();
    } else {
        graphics->endSprite();
    }
    // Recorded once the drawing is closed but before the input is released, so the record shows
    // the state this frame's input led to.
    record_(matrixStacksKept);
    syncSoundLog_();
    m_input->release(static_cast<int>(m_tapped));
    m_tapped = 0;
    if (m_leaning) {
        m_input->setHandle(0.0f);
        m_leaning = false;
    }
}

void ScreenHarness::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        frame();
    }
}

// Returns the number of frames run. A result equal to the limit does not tell whether the screen
// ended on that last frame or is still running; the last record's running flag does.
int ScreenHarness::runToEnd(int limit)
{
    return runUntil([this] { return !m_manager->getMember(); }, limit);
}

int ScreenHarness::runUntil(const std::function<bool()>& done, int limit)
{
    int count = 0;
    while (count < limit) {
        // The condition is tested after a frame, so at least one frame runs even if it already
        // holds, and the result is then 1. A limit of 0 runs nothing and returns 0.
        frame();
        count += 1;
        if (done()) {
            break;
        }
    }
    return count;
}

void ScreenHarness::record_(bool matrixStacksKept)
{
    stScreenFrame record;
    record.frame = m_frame;
    record.matrixStacksKept = matrixStacksKept;
    record.running = m_manager->getMember();
    const clGraphicFrame* graphics = clGraphicFrame::getInstance();
    record.fade = graphics->getFader()->getFade();
    record.fadeTarget = graphics->getFader()->getTarget();
    record.gameMode = m_work->getGameMode();
    record.transmission = m_work->getTransmission();
    record.useGhost = m_work->isUseGhost();
    record.incursion = m_work->isIncursion();
    record.playerNum = m_work->getPlayerNum();
    record.automaticCount = m_book->getATCnt(clBookKeeping::MODE_ALL);
    record.manualCount = m_book->getMTCnt(clBookKeeping::MODE_ALL);
    // Without a link there is no battle object, and these three fields keep their defaults.
    if (m_battle != nullptr) {
        const _battlemenudata& own = m_battle->getMenuData();
        record.scene = own.getScene();
        record.entryRequest = own.isEntryRequest();
        record.winner = own.isPlayFlag();
    }
    record.sprites = Sprites(graphics->getSpriteManager());
    record.frontSprites = Sprites(graphics->getFrontSpriteManager());
    m_records.push_back(std::move(record));
}

int ScreenHarness::firstFrame(const std::function<bool(const stScreenFrame&)>& test) const
{
    for (const stScreenFrame& record : m_records) {
        if (test(record)) {
            return record.frame;
        }
    }
    // 0 stands for no match, so callers should test for it before using the result as a frame
    // number.
    return 0;
}

const std::vector<std::string>& ScreenHarness::soundLog() const
{
    // Catches up first, so calls made since the last frame are included. The returned reference is
    // to the live log, which grows with later frames.
    syncSoundLog_();
    return m_sound_log;
}

void ScreenHarness::syncSoundLog_() const
{
    // Two cursors remember how far each source has been read, so an entry is copied once however
    // often this runs; both sources must therefore only grow. Within one catch-up the service's
    // entries go before the library's, whatever order they happened in.
    for (; m_service_seen < m_sound->log.size(); ++m_service_seen) {
        m_sound_log.push_back(m_sound->log[m_service_seen]);
    }
    const std::vector<nsAudio::stSndCall>& calls = m_calls->calls();
    for (; m_calls_seen < calls.size(); ++m_calls_seen) {
        const std::string entry = SoundLogEntry(calls[m_calls_seen]);
        if (!entry.empty()) {
            // Library calls carry no frame number of their own and get the current one here; the
            // service's entries are copied as they are.
            m_sound_log.push_back(std::to_string(m_frame) + ": " + entry);
        }
    }
}

const std::vector<std::string>& ScreenHarness::lampLog() const { return m_lamps->log; }

std::vector<std::string> ScreenHarness::musicAt(int frame) const
{
    const std::string at = std::to_string(frame) + ": ";
    std::vector<std::string> music;
    for (const std::string& entry : soundLog()) {
        // rfind with position 0 tests for a prefix. The colon in it keeps frame 1 from matching
        // frame 12: for frame 12, "12: music next 5" is returned as "music next 5", while "12:
        // play 125" is passed over.
        if (entry.rfind(at + "music", 0) == 0 || entry.rfind(at + "loop", 0) == 0) {
            music.push_back(entry.substr(at.size()));
        }
    }
    return music;
}
