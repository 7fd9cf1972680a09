#include "audio/clAudio.h"
#include "common/app/AppMain.h"
#include "seqCreatorList.h"

int main(int argc, char** argv)
{
    nsAudio::InstallSoundSystemHooks();
    return AppMain(argc, argv, seqCreatorList);
}
