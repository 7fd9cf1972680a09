/*
 * Walks the game's image and animation tables to fill what a data tree still lacks, and redraws
 * the rival markers.
 */
#include "tests/support/seq/TreeCompletion.h"

#include "common/sprite/AnmFile.h"
#include "common/sprite/ImageTables.h"
#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/race_console/DataTree.h"
#include "tests/support/seq/ScreenSpriteTexts.h"

void WriteMissingImages(const std::filesystem::path& root)
{
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id) {
        const char* name = ImageFileList[id].fileName;
        // Rows without a name are skipped and existing files are kept, so the writers whose
        // pictures should stay have to run before this.
        if (name != nullptr && !std::filesystem::exists(root / name)) {
            WriteImagePicture(root.string(), id, SpritePicture(id, ScreenSpriteTexts(), CLEAR_LABEL_FIELD));
        }
    }
}

void WriteMissingAnimations(const std::filesystem::path& root)
{
    const std::string empty = BuildAnm({tAnmFixtureFrame{}});
    for (int id = 1; id < ANIME_FILE_COUNT; ++id) {
        if (!std::filesystem::exists(root / sprite_anime_data_file[id])) {
            WriteAnmFile(root.string(), id, empty);
        }
    }
}

void WriteLabelledRivalMarkers(const std::filesystem::path& root)
{
    for (int row = MARKER_FIRST_UV; row <= MARKER_LAST_UV; ++row) {
        // The marker rows are UV entries, not image ids; rows that share an image just write the
        // same picture again.
        const int id = ImageUVList[row].image;
        WriteImagePicture(root.string(), id, LabelledPicture(id, CLEAR_LABEL_FIELD));
    }
}
