#include "common/app/AppMain.h"
#include "seq/seqCreatorList.h"

int main(int argc, char** argv) { return AppMain(argc, argv, seqCreatorList); }
