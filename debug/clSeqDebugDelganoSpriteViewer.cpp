/*
 * Browses the image table by id and keeps a reference to the image on show. run() only picks the
 * id and sets m_reload; draw() does the loading and freeing, so several id changes between two
 * frames cost a single load.
 */
#include "debug/clSeqDebugDelganoSpriteViewer.h"

#include <string>

#include "common/draw/clGraphicFrame.h"
#include "common/sprite/clImageResourceManager.h"
#include "common/sprite/clSpriteEntry.h"
#include "common/sprite/clSpriteManager.h"
#include "debug/DelganoViewer.h"
#include "seq/util/ScreenFactory.h"

namespace {

constexpr int BLUE_BIT = 0x800;
constexpr int ID_TURN = 1653;

// The whole image, its top-left corner at the screen's.
void EnterImage(int id)
{
    clGraphicFrame* frame = clGraphicFrame::getInstance();
    if (frame == nullptr || frame->getSpriteManager() == nullptr) {
        return;
    }
    clSpriteEntry entry;
    entry.m_image_id = id;
    // The corners run from top left to top right, bottom right and bottom left, covering the full
    // 0 to 1 range.
    entry.m_texture = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    frame->getSpriteManager()->entry(entry);
}

}  // namespace

clSeqDebugDelganoSpriteViewer::clSeqDebugDelganoSpriteViewer() { nsDelganoViewer::enable(); }

clSeqDebugDelganoSpriteViewer::~clSeqDebugDelganoSpriteViewer()
{
    clImageResourceManager* images = clImageResourceManager::getInstance();
    // Frees m_held_id, not m_image_id: run() may have moved to another id that draw() never
    // loaded.
    if (images != nullptr && m_held_id >= 0) {
        images->free(m_held_id, true);
    }
}

void clSeqDebugDelganoSpriteViewer::run(void*)
{
    for (;;) {
        const int id = nsDelganoViewer::wrap(m_image_id + nsDelganoViewer::step(), FIRST_ID, LAST_ID, ID_TURN);
        if (id != m_image_id) {
            m_image_id = id;
            m_reload = true;
        }
        if (nsDelganoViewer::pressed(BLUE_BIT)) {
            m_blue = !m_blue;
        }
        if (nsDelganoViewer::leave()) {
            return;
        }
        yield();
    }
}

void clSeqDebugDelganoSpriteViewer::draw()
{
    nsDelganoViewer::setBackground(m_blue);
    clImageResourceManager* images = clImageResourceManager::getInstance();
    // Without an image manager m_reload stays set, so the load is tried again in the next frame.
    if (m_reload && images != nullptr) {
        m_reload = false;
        if (m_held_id >= 0) {
            images->free(m_held_id, true);
        }
        // After a failed load nothing is held, and -1 keeps the next change from freeing a
        // reference that was not taken. Going 3, 4, 5 loads 4, then frees 4 and loads 5.
        m_held_id = images->load(m_image_id, false) ? m_image_id : -1;
    }
    EnterImage(m_image_id);
    const char* name = images != nullptr ? images->getFileName(m_image_id) : nullptr;
    // A null name must not reach the string concatenation, so it becomes an empty text.
    nsDelganoViewer::drawReadout(std::to_string(m_image_id) + ": " + (name != nullptr ? name : ""));
}

clFiber* seqDebugDelganoSpriteViewer(clFiberManager& manager) { return CreateScreen<clSeqDebugDelganoSpriteViewer>(manager); }
