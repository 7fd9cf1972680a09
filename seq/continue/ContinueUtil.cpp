/*
 * Runs the countdown console as small state machines stepped once a frame, and draws the labels
 * over the bikes. open, close and hideAll start animations and set states; clMenuConsole::update
 * then moves the states on as animations end and picks the caption and credit digits from coin
 * counts read afresh each time. After close, update has to keep running until the console reaches
 * FINISHED. The labels have their own list and draw call.
 */
#include "seq/continue/ContinueUtil.h"

#include <algorithm>
#include <iostream>

#include "common/gl/GLInclude.h"
#include "common/gl/glpack.h"
#include "common/io/clCoin.h"
#include "common/lua/clLuaObject.h"
#include "common/sprite/ImageTables.h"
#include "common/sprite/clImageResourceManager.h"
#include "race/clWorkSpace.h"
#include "seq/util/nsSeqUtil.h"

namespace nsContinueUtil {

namespace {

constexpr const char* SOURCE_NAME = "./seq/seq_continue_util";
constexpr int LUA_ERROR_LINE = 729;
constexpr int HIDE = 2;
// Multiplies an offset that is negative for every bike type, so a label marked own sits lower: -5
// becomes -6.
constexpr float OWN_LABEL_RISE = 1.2f;
constexpr float OWN_LABEL_SCALE = 0.7f;

// An animation that could not be read never ends a section: it counts as ended, so that
// no wait for it hangs the cabinet.
bool Ended(const clSpriteAnime& anime) { return anime.isBound() || !anime; }

void Play(clSpriteAnime& anime, const stAnimRow& row) { anime.setAnime(row.mode, row.first, row.count, 1); }

// Created on the default list, loaded and hidden.
void Prepare(clSpriteAnime& anime, int id)
{
    anime.setAnime(id, 6, 0, 0, 1);
    anime.loadSprite();
    anime.setAnime(HIDE, 0, 0, 1);
}

void LoadImage(int id)
{
    if (clImageResourceManager* images = clImageResourceManager::getInstance()) {
        images->load(id, false);
    }
}

}  // namespace

bool HasCredit()
{
    const clCoin* coin = clCoin::getInstance();
    return coin != nullptr && coin->checkCoin(0, clCoin::COST_CONTINUE);
}

int CoinCount()
{
    const clCoin* coin = clCoin::getInstance();
    return coin != nullptr ? coin->getCoin(0, false) : 0;
}

clMenuWindow::clMenuWindow()
{
    m_mask.init(nsWindow::MASK_PICTURE_ANIME, nsWindow::MASK_ANIME);
    m_mask.getPicture().loadSprite();
    m_mask.getMask().loadSprite();
    m_mask.getPicture().setAnime(HIDE, 0, 0, 1);
    m_mask.getMask().setAnime(HIDE, 0, 0, 1);
    Prepare(m_frame, nsWindow::FRAME_ANIME);
}

void clMenuWindow::setAnime_(int row)
{
    Play(m_mask.getMask(), nsWindow::AnimData[row]);
    Play(m_frame, nsWindow::AnimData[row]);
}

void clMenuWindow::hide()
{
    m_mask.getMask().setAnime(HIDE, 0, 0, 1);
    m_frame.setAnime(HIDE, 0, 0, 1);
}

// States are tested before the sprites step, so an animation's end is acted on in the following
// call. The call that finds the closing ended sets m_wait to 0; the next 11 calls count it to 11,
// the first value above 10, and the state becomes DONE.
void clMenuWindow::update()
{
    if (m_state == OPENING && Ended(m_frame)) {
        setAnime_(2);
        m_state = OPEN;
    } else if (m_state == CLOSING && Ended(m_frame)) {
        m_wait = 0;
        m_state = CLOSED_WAITING;
    } else if (m_state == CLOSED_WAITING && ++m_wait > CLOSED_WAIT_FRAMES) {
        m_state = DONE;
    }
    m_mask.update();
    m_frame.update();
}

void clMenuWindow::draw()
{
    m_mask.draw(nullptr);
    m_frame.draw();
}

// The coin count at construction is the baseline from which updateText_ recognises added coins.
clMenuText::clMenuText() : m_start_coins(CoinCount()) { Prepare(m_anime, nsText::ANIME); }

void clMenuText::setAnime_(int row) { Play(m_anime, nsText::AnimData[row]); }

// 47 gives image 505 for the ones and 502 for the tens. Above 99 the hundreds are dropped; a
// negative number would select images below the digits, so `seconds` must be 0 or more.
void clMenuText::setSeconds(int seconds)
{
    m_anime.setImageReplace(nsText::ONES_PART, nsText::DIGIT_IMAGE + seconds % 10);
    m_anime.setImageReplace(nsText::TENS_PART, nsText::DIGIT_IMAGE + (seconds / 10) % 10);
}

clMaker::clMaker()
{
    m_list.reserve(4);
    clLuaObject lua;
    lua.load(nsSeqUtil::CONFIG_SCRIPT);
    if (lua.isError()) {
        std::cout << "Lua Open Error!! " << SOURCE_NAME << " " << LUA_ERROR_LINE << std::endl;
        return;
    }
    for (int bike = 0; bike < 5; ++bike) {
        lua.call("%s%d", "GetRivalMakerUpOffset", bike);
        m_up[bike] = static_cast<float>(lua.getResultNumber());
        lua.finish();
    }
}

void clMaker::add(int uv, int bikeType, float x, float y, float z, bool winner, bool own)
{
    stMaker maker;
    maker.uv = uv;
    maker.bikeType = std::clamp(bikeType, 0, 4);
    maker.x = x;
    maker.y = y;
    maker.z = z;
    maker.winner = winner;
    maker.own = own;
    if (uv >= 0 && uv < IMAGE_UV_COUNT) {
        const stImageUVData& entry = ImageUVList[uv];
        maker.image = entry.image;
        LoadImage(entry.image);
        const clImageResourceManager* images = clImageResourceManager::getInstance();
        // The factors turn the table's edges into texture coordinates: 1/256 makes a left edge of
        // 64 into 0.25. If no size is available the factor is 1 and the edges stay as they are.
        const float* size = images != nullptr ? images->getNormalizeSize(entry.image) : nullptr;
        const float width = size != nullptr ? size[0] : 1.0f;
        const float height = size != nullptr ? size[1] : 1.0f;
        maker.uMin = entry.left * width;
        maker.vMin = entry.top * height;
        maker.uMax = entry.right * width;
        maker.vMax = entry.bottom * height;
    }
    m_list.push_back(maker);
}

void clMaker::draw() const
{
    if (m_list.empty()) {
        return;
    }
    float view[16];
    glpackGetFloatv(GL_MODELVIEW_MATRIX, view);
    float billboard[16];
    // Transposing the view matrix inverts its rotation, so multiplying it onto the view cancels
    // the camera's turn and the quad faces the screen. This holds for a view without scale.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            billboard[column * 4 + row] = view[row * 4 + column];
        }
    }
    // The transpose moves the view's translation into these three entries, where it would distort
    // w, so it is cleared.
    billboard[3] = billboard[7] = billboard[11] = 0.0f;
    glpackMatrixMode(GL_MODELVIEW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    glpackActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glpackDepthFunc(GL_LEQUAL);
    // Texels with alpha 0 are discarded and write no depth, so a label's empty border does not
    // hide what is drawn behind it later.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_NOTEQUAL, 0.0f);
    const clImageResourceManager* images = clImageResourceManager::getInstance();
    for (const stMaker& maker : m_list) {
        // A winner of bike type 1 gets -5 + 2 = -3, and -3 * 1.2 = -3.6 if the label is also own;
        // m_up from the script is added below.
        float h = static_cast<float>(nsMaker::UpperOffset[maker.bikeType]);
        if (maker.winner) {
            h += nsMaker::WinnerUpperOffset[maker.bikeType];
        }
        if (maker.own) {
            h *= OWN_LABEL_RISE;
        }
        glpackBindTexture(GL_TEXTURE_2D,
                          images != nullptr ? static_cast<GLuint>(images->getTextureHandle(maker.image)) : 0);
        glpackPushMatrix();
        glpackTranslatef(maker.x, maker.y + m_up[maker.bikeType] + h, maker.z);
        glpackMultMatrixf(billboard);
        if (maker.own) {
            glpackScalef(OWN_LABEL_SCALE, OWN_LABEL_SCALE, OWN_LABEL_SCALE);
        }
        GLSetRenderMatrix();
        glBegin(GL_TRIANGLE_STRIP);
        // GL counts texture v from the bottom and the table from the top, hence 1 - v. The z of
        // -2.5 sets the quad behind the label's point as seen from the camera.
        glTexCoord2f(maker.uMin, 1.0f - maker.vMin);
        glVertex3f(-4.0f, 4.0f, -2.5f);
        glTexCoord2f(maker.uMin, 1.0f - maker.vMax);
        glVertex3f(-4.0f, -4.0f, -2.5f);
        glTexCoord2f(maker.uMax, 1.0f - maker.vMin);
        glVertex3f(4.0f, 4.0f, -2.5f);
        glTexCoord2f(maker.uMax, 1.0f - maker.vMax);
        glVertex3f(4.0f, -4.0f, -2.5f);
        glEnd();
        glpackPopMatrix();
    }
    glpackBindTexture(GL_TEXTURE_2D, 0);
}

clMenuConsole::clMenuConsole()
{
    Prepare(m_extra1, EXTRA_ANIME_1);
    m_extra2.setImageReplace(EXTRA_HIDDEN_IMAGE, 1);
    Prepare(m_extra2, EXTRA_ANIME_2);
    for (int image : {nsText::CAPTION_IMAGE, nsText::NO_CREDIT_IMAGE}) {
        LoadImage(image);
    }
    for (int digit = 0; digit < 10; ++digit) {
        LoadImage(nsText::DIGIT_IMAGE + digit);
    }
    Prepare(m_credit, nsRestCoin::ANIME);
}

void clMenuConsole::open()
{
    m_state = COUNTING;
    m_window.setAnime_(1);
    m_window.m_mask.getPicture().setAnime(6, 1, 1, 1);
    m_window.m_state = clMenuWindow::OPENING;
    m_text.setAnime_(1);
    m_text.m_state = clMenuText::OPENING;
    m_show_credit = true;
}

void clMenuConsole::close()
{
    m_state = TIMED_OUT;
    m_hidden = false;
    m_window.setAnime_(5);
    m_window.m_state = clMenuWindow::CLOSING;
    m_text.setAnime_(4);
    m_show_credit = false;
    m_text.m_state = clMenuText::CLOSING;
}

// The parts go to CLOSING because one left in OPENING would find its hidden animation ended and
// play the visible row 2. FINISHED is set directly, so the hold in update is skipped.
void clMenuConsole::hideAll()
{
    m_state = FINISHED;
    m_hidden = true;
    m_window.hide();
    m_text.m_anime.setAnime(HIDE, 0, 0, 1);
    m_window.m_state = clMenuWindow::CLOSING;
    m_show_credit = false;
    m_text.m_state = clMenuText::CLOSING;
}

void clMenuConsole::update()
{
    // The window steps further down, so its DONE is seen here one call later. m_hold starts at
    // 300, and the 300th call after that brings it to 0 and the state to FINISHED.
    if (m_state == TIMED_OUT && m_window.m_state == clMenuWindow::DONE) {
        m_state = HOLDING;
        m_hold = HOLD_FRAMES;
    } else if (m_state == HOLDING && --m_hold <= 0) {
        m_state = FINISHED;
    }
    m_extra1.update();
    if (m_extra_state == 1 && m_extra2.isBound()) {
        m_extra2.setAnime(6, 201, 179, 1);
        m_extra_state = 2;
    }
    m_extra2.update();
    m_window.update();
    updateText_();
    updateCredit_();
}

void clMenuConsole::updateText_()
{
    if (m_text.m_state == clMenuText::OPENING && Ended(m_text.m_anime)) {
        m_text.setAnime_(2);
        m_text.m_state = clMenuText::OPEN;
    }
    int caption = nsText::NO_CREDIT_IMAGE;
    if (HasCredit()) {
        caption = nsText::CAPTION_IMAGE;
    } else if (CoinCount() > m_text.m_start_coins) {
        caption = nsText::ADDED_IMAGE;
    }
    m_text.m_anime.setImageReplace(nsText::CAPTION_IMAGE, caption);
    m_text.m_anime.update();
}

void clMenuConsole::updateCredit_()
{
    const clWorkSpace* work = clWorkSpace::getInstance();
    const int cost = work != nullptr ? work->getCreditCost() : 0;
    const int missing = std::max(cost - CoinCount(), 0);
    const clCoin* coin = clCoin::getInstance();
    int row = 0;
    if (m_show_credit) {
        // Free play is asked separately because CoinCount is -1 there: a cost of 3 would give 4
        // missing. Without a work space the cost is 0 and row 3 is chosen.
        if (missing == 0 || (coin != nullptr && coin->isFreePlay())) {
            row = 3;
        } else {
            row = missing < 10 ? 1 : 2;
        }
    }
    m_credit.setImageReplace(nsRestCoin::ONES_PART, nsRestCoin::DIGIT_IMAGE + missing % 10);
    m_credit.setImageReplace(nsRestCoin::TENS_PART, nsRestCoin::DIGIT_IMAGE + (missing / 10) % 10);
    // Playing the row on every call would keep restarting its animation, so it is set only on a
    // change. m_credit_row starts at 0, which matches the hidden state left by the constructor.
    if (row != m_credit_row) {
        Play(m_credit, nsRestCoin::AnimData[row]);
        m_credit_row = row;
    }
    m_credit.update();
}

void clMenuConsole::draw()
{
    if (m_hidden) {
        return;
    }
    m_extra1.draw();
    m_window.draw();
    m_text.m_anime.draw();
    m_extra2.draw();
    m_credit.draw();
}

}  // namespace nsContinueUtil
