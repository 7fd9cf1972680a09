// Sprite-font text: bytes decoded as UTF-8 into a font's characters and laid out as
// sprites, and Shift-JIS texts converted to code points and back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/sprite/clSpriteFont.h"
#include "common/util/Sjis.h"

namespace {

volatile unsigned l_sink = 0;

void LayOut(clSpriteFont& font)
{
    for (const clSpriteRectIndexEntry& entry : font.buildEntries()) {
        l_sink = l_sink + static_cast<unsigned>(entry.m_image_id);
    }
    float x = 0.0f;
    float y = 0.0f;
    font.getStartPosition(&x, &y, nullptr, nullptr);
    l_sink = l_sink + static_cast<unsigned>(font.getWidth()) + static_cast<unsigned>(font.getHeight());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    // The first byte picks the font (values beyond the fonts included), the second the
    // anchor and the full-width flag.
    const int fontType = static_cast<std::int8_t>(data[0]);
    const int anchor = data[1] & 0x0F;
    const bool fullWidth = (data[1] & 0x10) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    clSpriteFont font;
    font.setFontType(fontType);
    font.setDatrums(anchor);
    font.setPitch(data[1] >> 5);
    font.setString(bytes, fullWidth);
    LayOut(font);

    const std::wstring fromSjis = Sjis2Unicode(bytes);
    const std::string backToSjis = Unicode2Sjis(fromSjis);
    font.setString(fromSjis, fullWidth);
    LayOut(font);
    Unicode2Sjis(clSpriteFont::decodeUtf8(bytes));
    l_sink = l_sink + static_cast<unsigned>(backToSjis.size());

    // Code points outside Unicode and negative ones, as a wide text may hold.
    std::wstring wide;
    for (std::size_t i = 2; i + 3 < size; i += 4) {
        wide.push_back(static_cast<wchar_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 |
                                            static_cast<std::uint32_t>(data[i + 3]) << 24));
    }
    font.setString(wide, fullWidth);
    LayOut(font);
    Unicode2Sjis(wide);
    return 0;
}
