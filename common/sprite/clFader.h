#pragma once

class clSpriteManager;

// Fades the picture to or from black or white with one full-screen sprite whose
// opacity follows the fade value: 1 the picture is clear, 0 fully covered.
class clFader {
public:
    static constexpr int BLACK_IMAGE = 67;   // "black_mask"
    static constexpr int WHITE_IMAGE = 297;  // "white_mask"

    // A null manager selects the graphic frame's normal sprite list.
    explicit clFader(clSpriteManager* manager);
    virtual ~clFader() = default;
    clFader(const clFader&) = delete;
    clFader& operator=(const clFader&) = delete;

    void setSpriteManager(clSpriteManager* manager);
    // Starts a fade from `from` to `to` over `seconds` at 60 updates a second; 0
    // seconds jumps to the target at once.
    void setFade(float from, float to, float seconds, bool black);
    float getFade() const { return m_fade; }
    float getTarget() const { return m_target; }
    float getStep() const { return m_step; }
    bool isBlack() const { return m_black; }
    // Moves the fade one step towards the target, never past it.
    void update();
    // Registers the fade sprite unless the picture is clear.
    virtual void draw();

private:
    clSpriteManager* m_manager = nullptr;
    float m_target = 0.0f;
    float m_fade = 0.0f;
    float m_step = 1.0f;
    bool m_black = true;
};
