#pragma once

// While one lives, the current GL context draws without rasterising: every draw call is
// still issued, its vertices transformed and its state set, and everything a test follows
// through the calls (the draw order, call counts, matrices, GL state) happens as usual,
// but the primitives are dropped before they become pixels (GL_RASTERIZER_DISCARD), and
// clears with them. For frames no check reads as pixels: the software renderer spends
// nearly all of a drawn race frame rasterising. Nothing may be read back while it holds
// (the read-back functions refuse): the picture would be the last rasterised frame's.
// Made off it does nothing, so a caller can decide frame by frame.
class ScopedRasterDiscard {
public:
    explicit ScopedRasterDiscard(bool discard = true);
    ~ScopedRasterDiscard();
    ScopedRasterDiscard(const ScopedRasterDiscard&) = delete;
    ScopedRasterDiscard& operator=(const ScopedRasterDiscard&) = delete;

private:
    bool m_discard;
};

// The same switch for drawing that a scope does not hold, as a frame loop's hooks see it:
// turned on within a frame, off again at its end, before anything reads it back.
void SetRasterDiscard(bool discard);
// Whether the current GL context drops its primitives before rasterising.
bool IsRasterDiscarded();
