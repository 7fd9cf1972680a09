#include "tests/support/seq/GameDataTree.h"

#include "tests/support/common/CreditPlayFiles.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/common/TreeTemplate.h"
#include "tests/support/race_console/HudLayout.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/FrontLayout.h"
#include "tests/support/seq/TreeCompletion.h"

namespace {

// The tree's own files: the configuration and the program's data, which are written only
// where the caller put none, stay out of the template.
void WriteGameTreeFiles(const std::filesystem::path& root)
{
    // The race shows through the HUD's stand-ins, as through the tree's other ones.
    WriteSeqDataTree(root, CLEAR_LABEL_FIELD);
    // The HUD and the front overlays laid out for a player rather than for their tests.
    WriteLegibleHudAnimations(root);
    WriteLegibleFrontOverlays(root);
    WriteTreeTimeLimits(root);
    WriteTreeSettingScripts(root);
    WriteLabelledRivalMarkers(root);
    WriteMissingImages(root);
    WriteMissingAnimations(root);
}

}  // namespace

void WriteGameDataTree(const std::filesystem::path& root)
{
    WriteTreeFromTemplate("game", root, WriteGameTreeFiles);
    // A desktop has no I/O board: without this the boot screen would wait for START.
    WriteDesktopConfig(root);
    LinkProgramData(root);
}
