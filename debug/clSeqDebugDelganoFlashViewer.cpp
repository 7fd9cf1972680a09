/*
 * Plays one sprite animation at a time and prints its id and frame. run turns keys into a new id
 * or, in step mode, a new frame, and yield advances the animation. A new id only raises m_reload;
 * draw then swaps the images before drawing. m_frame is the viewer's own count, kept beside the
 * animation's, so code that restarts the animation has to set both alike.
 */
#include "debug/clSeqDebugDelganoFlashViewer.h"

#include <string>

#include "common/sprite/clSpriteAnime.h"
#include "common/sprite/clSpriteEntry.h"
#include "debug/DelganoViewer.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int STEP_MODE_BIT = 0x4;
constexpr int SLOW_BIT = 0x8;
constexpr int BLUE_BIT = 0x800;
constexpr int CORNER_BIT = 0x1;
constexpr int ID_TURN = 173;
constexpr int TO_LAST_FRAME = 0;

}  // namespace

clSeqDebugDelganoFlashViewer::clSeqDebugDelganoFlashViewer() : m_anime(std::make_unique<clSpriteAnime>())
{
    nsDelganoViewer::enable();
    m_anime->setAnime(m_anime_id, ANM_LOOP, 0, TO_LAST_FRAME, m_wait);
}

clSeqDebugDelganoFlashViewer::~clSeqDebugDelganoFlashViewer()
{
    if (m_holds_images) {
        m_anime->freeSprite();
    }
}

// Steps past either end land on the opposite end, whatever the step's size: with 12 frames, 11 + 1
// gives 0 and 0 - 1 gives 11.
void clSeqDebugDelganoFlashViewer::stepFrames_(int step)
{
    const int frames = m_anime->getFrames();
    int frame = m_frame + step;
    if (frames <= 0) {
        frame = 0;
    } else if (frame < 0) {
        frame = frames - 1;
    } else if (frame >= frames) {
        frame = 0;
    }
    m_frame = frame;
    m_anime->setAnime(ANM_HOLD, m_frame, TO_LAST_FRAME, m_wait);
}

void clSeqDebugDelganoFlashViewer::stepIds_(int step)
{
    const int id = nsDelganoViewer::wrap(m_anime_id + step, FIRST_ID, LAST_ID, ID_TURN);
    // An unchanged id causes no reload, so the animation is not restarted on turns without a step.
    if (id != m_anime_id) {
        m_anime_id = id;
        m_reload = true;
    }
}

void clSeqDebugDelganoFlashViewer::readKeys_()
{
    if (nsDelganoViewer::pressed(STEP_MODE_BIT)) {
        m_step_mode = !m_step_mode;
    }
    if (nsDelganoViewer::pressed(SLOW_BIT)) {
        m_wait = m_wait == 1 ? SLOW_WAIT : 1;
        // Restarts the loop from the frame now shown, and the countdown is refilled with the new
        // wait so that the read-out changes pace with it.
        m_anime->setAnime(ANM_LOOP, m_frame, TO_LAST_FRAME, m_wait);
        m_countdown = m_wait;
    }
    if (nsDelganoViewer::pressed(BLUE_BIT)) {
        m_blue = !m_blue;
    }
    if (nsDelganoViewer::pressed(CORNER_BIT)) {
        m_at_corner = !m_at_corner;
        m_anime->setPosition(m_at_corner ? static_cast<float>(DRAW_2D_SCREEN_W) : 0.0f,
                             m_at_corner ? static_cast<float>(DRAW_2D_SCREEN_H) : 0.0f);
    }
}

void clSeqDebugDelganoFlashViewer::run(void*)
{
    for (;;) {
        if (m_step_mode) {
            stepFrames_(nsDelganoViewer::move());
        } else {
            stepIds_(nsDelganoViewer::step());
        }
        readKeys_();
        if (nsDelganoViewer::leave()) {
            return;
        }
        yield();
    }
}

void clSeqDebugDelganoFlashViewer::yield()
{
    if (!m_step_mode) {
        // Counts turns per frame: with a wait of 10, a refilled countdown reaches 0 on the tenth
        // turn and m_frame moves on by one. In step mode stepFrames_ sets the frame instead.
        m_countdown -= 1;
        if (m_countdown <= 0) {
            m_frame += 1;
            m_countdown = m_wait;
            if (m_frame >= m_anime->getFrames()) {
                m_frame = 0;
            }
        }
    }
    m_anime->update();
    clFiber::yield();
}

void clSeqDebugDelganoFlashViewer::draw()
{
    nsDelganoViewer::setBackground(m_blue);
    if (m_reload) {
        m_reload = false;
        if (m_holds_images) {
            // freeSprite takes no id, so it has to run while the old animation is still set.
            m_anime->freeSprite();
        }
        m_anime->setAnime(m_anime_id, ANM_LOOP, 0, TO_LAST_FRAME, m_wait);
        m_anime->loadSprite();
        m_holds_images = true;
        m_frame = 0;
    }
    m_anime->draw();
    nsDelganoViewer::drawReadout(std::to_string(m_anime_id) + " : " + std::to_string(m_frame) + "/" +
                                 std::to_string(m_anime->getFrames()));
}

clFiber* seqDebugDelganoFlashViewer(clFiberManager& manager) { return CreateScreen<clSeqDebugDelganoFlashViewer>(manager); }
