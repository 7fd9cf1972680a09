// Sprite animation files: the layout check, every part of every frame read through a
// checked view, and the animation played over the file in each play mode.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <cstring>
#include <memory>

#include "common/sprite/AnmFile.h"
#include "common/sprite/clSpriteAnime.h"

namespace {

volatile unsigned l_sink = 0;

void ReadParts(const void* file)
{
    const clAnmView view(file);
    for (int frame = -1; frame <= view.getFrames(); ++frame) {
        for (int i = 0; i < view.getPartCount(frame); ++i) {
            const stAnmPart part = view.getPart(frame, i);
            l_sink = l_sink + static_cast<unsigned>(part.image) + static_cast<unsigned>(part.blend);
        }
    }
}

void Play(const char* file, int size, int mode, int first, int count, int speed)
{
    clSpriteAnime anime;
    anime.setAnime(file, size, mode, first, count, speed);
    for (int i = 0; i < 64 && anime; ++i) {
        anime.update();
        l_sink = l_sink + static_cast<unsigned>(anime.getDispFrame()) + static_cast<unsigned>(anime.getFrame());
    }
    anime.setAnime(ANM_PINGPONG | ANM_BACKWARD, 0, 0, 1);
    anime.update();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) {
        return 0;
    }
    // The first bytes choose the run: mode, first frame, frame count and speed.
    const int mode = data[0];
    const int first = data[1] % 8;
    const int count = data[2] % 8;
    const int speed = static_cast<std::int8_t>(data[3]);
    data += 4;
    size -= 4;
    const auto file = std::make_unique<char[]>(size);
    if (size != 0) {
        std::memcpy(file.get(), data, size);
    }
    if (clAnmView::check(file.get(), size) == clAnmView::CHECK_OK) {
        ReadParts(file.get());
    }
    Play(file.get(), static_cast<int>(size), mode, first, count, speed);
    for (const int each : {int{ANM_HOLD}, int{ANM_RETURN}, int{ANM_ONCE_HIDE}, int{ANM_LOOP}, ANM_LOOP | ANM_BACKWARD}) {
        Play(file.get(), static_cast<int>(size), each, 0, 0, 1);
    }
    return 0;
}
