/*
 * Writes an animation whose frames all repeat one part list, along with the labelled picture each
 * part shows.
 */
#include "tests/support/seq/StillAnimation.h"

#include "tests/support/common/AnmWriter.h"
#include "tests/support/common/ImageWriter.h"

void WriteStillAnimation(const std::filesystem::path& root, int id, int frames, const std::vector<int>& images)
{
    tAnmFixtureFrame parts;
    for (std::size_t i = 0; i < images.size(); ++i) {
        stAnmFixturePart part;
        part.image = images[i];
        part.a = part.d = 0.5f;
        // Parts stand 120 apart from x 100, so the third image lands at 340.
        part.tx = 100.0f + 120.0f * static_cast<float>(i);
        part.ty = 300.0f;
        parts.push_back(part);
        WriteImagePicture(root.string(), images[i], LabelledPicture(images[i]));
    }
    WriteAnmFile(root.string(), id, BuildAnm(std::vector<tAnmFixtureFrame>(static_cast<std::size_t>(frames), parts)));
}
