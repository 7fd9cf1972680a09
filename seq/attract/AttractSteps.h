#pragma once

// The steps the short attract screens (logos, warning, notice, tips) share; each does
// nothing while its object does not exist.
namespace nsAttractSteps {

// One frame at the 60 Hz the screen times count in.
constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// A fade of the screen fader over 10 frames.
constexpr float SHORT_FADE_SECONDS = 0.16666667f;
constexpr int SHORT_FADE_FRAMES = 10;

// The screen fader moves from `from` to `to` (0 covered, 1 clear) over `seconds`,
// over the black fade picture or (`black` false) the other one.
void FadeScreenOver(float from, float to, float seconds, bool black);
// Whether the file cache still has entries waiting to be read.
bool CacheLoading();
// On the main thread: the loader stopped and everything loaded turned into models,
// motions, textures and images.
void StopAndConvert();
// Image `image` over the whole 2D screen from its top-left corner, into the frame's
// main sprite list, at opacity `alpha`.
void EnterFullScreenImage(int image, float alpha);
// A screen time: `seconds` less one frame, counted down by a frame each frame and
// showing while above 0, as every screen time of these screens is kept.
class clScreenTime {
public:
    explicit clScreenTime(float seconds) : m_left(seconds - FRAME_SECONDS) {}
    bool showing() const { return m_left > 0.0f; }
    float left() const { return m_left; }
    void count() { m_left -= FRAME_SECONDS; }

private:
    float m_left;
};

// `count` frames of `screen`, each ended by its own yield.
template <class tScreen>
void Frames(tScreen& screen, int count)
{
    for (int i = 0; i < count; ++i) {
        screen.yield();
    }
}

}  // namespace nsAttractSteps
