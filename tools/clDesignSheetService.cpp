/*
 * Carries out the service's reset by calling the shared nsSeqTestUtil::Reset.
 */
#include "tools/clDesignSheetService.h"

#include "tools/SeqTestUtil.h"

void clDesignSheetService::reset() { nsSeqTestUtil::Reset(); }
