/*
 * Runs the operator's test mode as one frame step, update, followed by draw. Update empties the
 * line list, checks for leaving, then either builds the requested screen or reads the switches and
 * runs the current one, which queues text through setDrawText. Draw turns the queued lines into
 * sprites. Lines point into a text pool that the next update reuses, so draw has to run before
 * that update.
 */
#include "testmode/clTestMode.h"

#include <cstring>

#include "common/io/clInputBits.h"
#include "common/io/clInputDevice.h"
#include "common/jvs/clSystemJ8.h"
#include "common/sprite/clSpriteFont.h"
#include "common/sprite/clSpriteManager.h"
#include "testmode/TestModeScreens.h"
#include "testmode/clTestModeTop.h"

namespace {

struct stFont {
    FONT_ID id;
    float lineHeight;
};
// Line heights are unscaled; getStringY applies FONT_SCALE to them.
const stFont FontTable[clTestMode::TEXT_FONT_NUM] = {
    {FONT_11, 15.0f}, {FONT_16, 20.0f}, {FONT_16_I, 20.0f}, {FONT_16_B, 20.0f}, {FONT_28, 32.0f},
};

const std::array<float, 3> ColorTable[clTestMode::COLOR_NUM] = {
    {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}};

// In enTextJust order, since draw indexes it with the line's justification.
const DATRUMS_ID AnchorTable[] = {DATRUMS_TOP_LEFT, DATRUMS_TOP_CENTER, DATRUMS_TOP_RIGHT};

bool Held(uint32_t bit)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getButton(static_cast<int>(bit), clInputDevice::BACKEND_ALL);
}

bool Pressed(uint32_t bit)
{
    const clInputDevice* input = clInputDevice::getInstance();
    return input != nullptr && input->getTrigger(static_cast<int>(bit), clInputDevice::BACKEND_ALL);
}

// One step of the SELECT repeat in one direction (the counter counts up for UP and down
// for DOWN); true when the switch acts this frame.
bool Repeat(int& counter, int sign)
{
    // Multiplying by the sign lets both directions count upwards. A counter left by the other
    // direction comes out negative and starts afresh: 30 with sign -1 gives -30, so DOWN acts at
    // once and stores -1.
    int held = counter * sign;
    if (held <= 0) {
        counter = sign;
        return true;
    }
    held += 1;
    const bool acts =
        held == clTestMode::REPEAT_FIRST || (held > clTestMode::REPEAT_FIRST && held % clTestMode::REPEAT_STEP == 0);
    // Going back to 60 after each action keeps the counter bounded: it runs from 60 to 80, acts,
    // and is 60 again.
    counter = (acts ? clTestMode::REPEAT_FIRST : held) * sign;
    return acts;
}

}  // namespace

clTestMode::clTestMode(enTestModeId id)
    : m_request_id(id),
      m_previous_id(id),
      m_sprites(std::make_unique<clSpriteManager>(SPRITE_COUNT)),
      m_font(std::make_unique<clSpriteFont>(m_sprites.get()))
{
    m_font->setScale(FONT_SCALE, FONT_SCALE);
    m_screen = std::make_unique<clTestModeTop>(this);
}

clTestMode::~clTestMode()
{
    // The screen saves its values as it goes, before the frame's sprites.
    m_screen.reset();
}

bool clTestMode::update()
{
    m_line_count = 0;
    m_pool_used = 0;
    m_select_up = m_select_down = m_enter = m_service = false;
    if (isLeaving_()) {
        return false;
    }
    // An id without a screen leaves this null, so creation is tried again each frame and nothing
    // is queued meanwhile.
    if (m_screen == nullptr) {
        m_screen = CreateTestModeScreen(m_request_id, this);
        return true;
    }
    readInput_();
    m_screen->update();
    // Compared after the screen's own update, so a screen is not destroyed while it runs. The
    // lines it queued remain drawable because their text was copied into the pool.
    if (m_screen->getId() != m_request_id) {
        m_previous_id = m_screen->getId();
        m_screen.reset();
    }
    return true;
}

bool clTestMode::isLeaving_() const
{
    if (clSystemJ8::sm_jamma_flag) {
        return !Held(nsInputBit::TEST);
    }
    return Pressed(nsInputBit::TEST);
}

void clTestMode::readInput_()
{
    // UP wins when both are held. Releasing both clears the counter, so the next press acts
    // immediately.
    if (Held(nsInputBit::SELECT_UP)) {
        m_select_up = Repeat(m_repeat, 1);
    } else if (Held(nsInputBit::SELECT_DOWN)) {
        m_select_down = Repeat(m_repeat, -1);
    } else {
        m_repeat = 0;
    }
    m_enter = Pressed(nsInputBit::ENTER);
    m_service = Pressed(nsInputBit::SERVICE);
}

void clTestMode::draw()
{
    m_sprites->begin();
    for (int i = 0; i < m_line_count; ++i) {
        const stDrawData& line = m_lines[static_cast<std::size_t>(i)];
        m_font->setFontType(FontTable[line.font].id);
        m_font->setString(std::string(line.text));
        if (line.just >= JUST_LEFT && line.just <= JUST_RIGHT) {
            m_font->setDatrums(AnchorTable[line.just]);
        }
        m_font->setPosition(line.x, line.y);
        m_font->setModulateColor(line.red, line.green, line.blue, line.alpha);
        m_font->draw();
    }
    m_sprites->end();
    m_sprites->draw();
}

bool clTestMode::setDrawText(enTextFont font, const char* text, float x, float y, float red, float green, float blue,
                             float alpha, enTextJust just)
{
    const int length = static_cast<int>(std::strlen(text));
    // The limit leaves room for the terminator: with 1000 bytes used, a text of 22 fits and brings
    // the pool to 1023 of 1024, while one of 23 is refused.
    if (m_line_count >= DRAW_LINE_MAX || m_pool_used + length > TEXT_POOL_LIMIT) {
        return false;
    }
    char* copy = m_pool.data() + m_pool_used;
    std::memcpy(copy, text, static_cast<std::size_t>(length) + 1);
    m_pool_used += length + 1;
    m_lines[static_cast<std::size_t>(m_line_count)] = {font, copy, x, y, red, green, blue, alpha, just};
    m_line_count += 1;
    return true;
}

bool clTestMode::setDrawText(enTextFont font, const char* text, float x, float y, enTextColor color, enTextJust just)
{
    const std::array<float, 3>& rgb = getColor(color);
    return setDrawText(font, text, x, y, rgb[0], rgb[1], rgb[2], 1.0f, just);
}

const std::array<float, 3>& clTestMode::getColor(enTextColor color)
{
    // An unknown colour falls back to white.
    return ColorTable[color >= COLOR_WHITE && color < COLOR_NUM ? color : COLOR_WHITE];
}

bool clTestMode::setDrawText(enTextFont font, const char* text, float x, float y, enTextJust just)
{
    return setDrawText(font, text, x, y, COLOR_WHITE, just);
}

bool clTestMode::setDrawText(enTextFont font, const char* text, float x, float y)
{
    return setDrawText(font, text, x, y, COLOR_WHITE, JUST_LEFT);
}

float clTestMode::getStringY(enTextFont font, float y, int row)
{
    if (row < 1 || font < TEXT_FONT_0 || font >= TEXT_FONT_NUM) {
        return y;
    }
    // Row 2 of TEXT_FONT_3 lies 2 * 20 * 1.5 = 60 below y.
    return y + static_cast<float>(row) * (FontTable[font].lineHeight * FONT_SCALE);
}
