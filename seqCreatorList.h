#pragma once

#include "common/seq/enSeqId.h"

// The program's entry functions of the top-level sequences, indexed by enSeqId. It names
// screens of seq, testmode and debug alike, so it lives beside main.cpp, above them all.
extern const stSeqCreatorTable seqCreatorList;
