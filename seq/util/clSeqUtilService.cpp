/*
 * Passes the controller's set-up call on to nsSeqUtil::Init and nothing else.
 */
#include "seq/util/clSeqUtilService.h"

#include "seq/util/nsSeqUtil.h"

void clSeqUtilService::setUp() { nsSeqUtil::Init(); }
