#pragma once

#include "common/seq/enSeqId.h"

// The program's entry functions of the top-level sequences, indexed by enSeqId.
extern const stSeqCreatorTable seqCreatorList;
