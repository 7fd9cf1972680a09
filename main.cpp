#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "debug/clDebugLogger.h"
#include "network/clNetworkService.h"
#include "race/clWorkSpaceService.h"
#include "seq/flow/clSeqFlowService.h"
#include "seq/util/clMenuManagerService.h"
#include "seq/util/clSeqUtilService.h"
#include "seqCreatorList.h"
#include "tools/clDesignSheetService.h"

// The one place that ties the libraries together: the services that lower libraries
// reach through their seams are made and registered here, for the whole run.
int main(int argc, char** argv)
{
    nsAudio::clAudioService sound;
    clWorkSpaceService race;
    clMenuManagerService menus;
    clSeqUtilService sequences;
    clSeqFlowService flow;
    clDesignSheetService designSheets;
    clNetworkService link;
    clDebugLogger logger;
    return AppMain(argc, argv, seqCreatorList);
}
