#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/sprite/SpriteFontTables.h"
#include "common/sprite/clSpriteAnimeReplace.h"
#include "common/sprite/clSpriteEntry.h"

class clSpriteManager;

// A rectangle given by its top-left and bottom-right corners.
template <class T>
struct teRect {
    T topLeft;
    T bottomRight;
};

// The draw entry of one character: a sprite cut from a grid of equal cells.
class clSpriteRectIndexEntry : public clSpriteEntry {
public:
    int m_columns = 0;
    int m_rows = 0;
    float m_u_origin = 0.0f;
    float m_v_origin = 0.0f;
    float m_cell_width = 0.0f;
    float m_cell_height = 0.0f;
    float m_u_step = 0.0f;
    float m_v_step = 0.0f;
};

// A line or block of text drawn as sprites, one quad per character cut out of a font
// image. Placed by an anchor relative to its position, scaled about that position and
// coloured by a modulate and an offset colour. An animation can carry a font in place
// of one of its images.
class clSpriteFont : public clSpriteAnimeReplace {
public:
    // A null manager selects the graphic frame's normal sprite list.
    explicit clSpriteFont(clSpriteManager* manager = nullptr);

    // Values outside 0..19 select font 0.
    void setFontType(int font);
    void setDatrums(int anchor) { m_anchor = anchor; }
    void setPosition(float x, float y) override;
    void setZ(float z) override { m_z = z; }
    void setScale(float x, float y) override;
    void setPitch(int pitch) { m_pitch = pitch; }
    // Position in lines of the current font.
    void setFontPosition(float a, float b);
    void setModulateColor(float r, float g, float b, float a);
    void setOffsetColor(float r, float g, float b, float a);
    void setColorTransform(int mr, int mg, int mb, int ma, int ar, int ag, int ab, int aa) override;
    // With `fullWidth`, ASCII codes become their full-width forms.
    void setString(const std::wstring& text, bool fullWidth = false);
    // Decodes UTF-8 first.
    void setString(const std::string& text, bool fullWidth = false);

    // The start of the text (position plus the anchor's offset) and its origin (the
    // position); any pointer may be null.
    void getStartPosition(float* startX, float* startY, float* originX, float* originY) const;
    // The page image and cell rectangle of a character's glyph; nothing is written for
    // a character without one.
    static void getUVData(int* image, teRect<clPoint2f>* rect, wchar_t c, FONT_ID font);
    static std::wstring decodeUtf8(const std::string& bytes);

    const std::wstring& getString() const { return m_text; }
    int getFontType() const { return m_font; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    // The character sprites of the current text, in drawing order; valid until the next
    // call (they are built in a buffer the font keeps, so that drawing every frame does
    // not allocate).
    const std::vector<clSpriteRectIndexEntry>& buildEntries() const;
    void update() {}
    void draw();

private:
    const stFontData& font_() const { return font_table[m_font]; }
    void updateSize_();

    clSpriteManager* m_manager;
    std::wstring m_text;
    int m_font = 0;
    int m_anchor = 0;
    int m_pitch = 0;
    int m_width = 0;
    int m_height = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    float m_scale_x = 1.0f;
    float m_scale_y = 1.0f;
    float m_modulate[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_offset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    mutable std::vector<clSpriteRectIndexEntry> m_entries;
};

// Several fonts under integer keys, drawn in ascending key order into one sprite list
// (null: the graphic frame's normal list).
class clSpriteFontCluster {
public:
    explicit clSpriteFontCluster(clSpriteManager* manager = nullptr) : m_manager(manager) {}
    clSpriteFont& operator[](int key) { return m_fonts.try_emplace(key, m_manager).first->second; }
    void update() {}
    void draw();
    void clear() { m_fonts.clear(); }
    void clear(int key) { m_fonts.erase(key); }
    std::size_t size() const { return m_fonts.size(); }

private:
    clSpriteManager* m_manager;
    std::map<int, clSpriteFont> m_fonts;
};
