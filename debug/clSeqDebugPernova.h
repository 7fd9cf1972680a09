#pragma once

#include <memory>

#include "common/seq/clFiber.h"

class clFiberManager;
class clSpriteManager;

// The sprite rotation test, sequence 11: image 5 of the image table in the middle of
// the screen, turning half a turn in 240 frames, through a sprite list of its own; button
// 1 writes the lower-left 640 × 480 pixels of the frame being drawn to "test.raw" (RGB
// bytes, bottom row first, no header; replaced whole, or not at all with a line in the
// log), button 8 goes back to the top menu. The scene holds a reference of its image
// while it runs, and makes the image table only when start-up has not, releasing then
// only the one it made.
class clSeqDebugPernova final : public clFiber {
public:
    static constexpr const char* DUMP_FILE = "test.raw";
    static constexpr int DUMP_W = 640;
    static constexpr int DUMP_H = 480;
    static constexpr int IMAGE_ID = 5;

    clSeqDebugPernova();
    ~clSeqDebugPernova() override;

    float getAngle() const { return m_angle; }
    const clSpriteManager& getSpriteList() const { return *m_sprites; }

    void run(void* arg);
    void draw() override;

private:
    std::unique_ptr<clSpriteManager> m_sprites;
    float m_angle = 0.0f;
    bool m_made_images = false;
    bool m_holds_image = false;
};

void seqDebugPernova(clFiberManager& manager);
