#include "tests/support/seq/GameDataTree.h"

#include "tests/support/common/CreditPlayFiles.h"
#include "tests/support/common/ImageWriter.h"
#include "tests/support/common/ProgramData.h"
#include "tests/support/race_console/HudLayout.h"
#include "tests/support/seq/DataTree.h"
#include "tests/support/seq/FrontLayout.h"
#include "tests/support/seq/TreeCompletion.h"

void WriteGameDataTree(const std::filesystem::path& root)
{
    // The race shows through the HUD's stand-ins, as through the tree's other ones.
    WriteSeqDataTree(root, CLEAR_LABEL_FIELD);
    // The HUD and the front overlays laid out for a player rather than for their tests.
    WriteLegibleHudAnimations(root);
    WriteLegibleFrontOverlays(root);
    WriteTreeTimeLimits(root);
    WriteTreeSettingScripts(root);
    // A desktop has no I/O board: without this the boot screen would wait for START.
    WriteDesktopConfig(root);
    WriteLabelledRivalMarkers(root);
    WriteMissingImages(root);
    WriteMissingAnimations(root);
    LinkProgramData(root);
}
