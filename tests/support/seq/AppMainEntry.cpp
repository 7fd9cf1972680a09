/*
 * Runs AppMain with one entry function in every sequence slot, inside the lifetime of the services
 * it needs.
 */
#include "tests/support/seq/AppMainEntry.h"

#include <sched.h>

#include <algorithm>
#include <iterator>

#include "audio/clAudioService.h"
#include "common/app/AppMain.h"
#include "race/clWorkSpaceService.h"

int RunAppMainOnEntry(tSeqCreator entry)
{
    cpu_set_t cpus;
    sched_getaffinity(0, sizeof(cpus), &cpus);
    int status = -1;
    {
        nsAudio::clAudioService sound;
        clWorkSpaceService race;
        stSeqCreatorTable table{};
        std::fill(std::begin(table.entry), std::end(table.entry), entry);
        const char* argv[] = {"a.elf", "-window"};
        status = AppMain(2, argv, table);
    }
    sched_setaffinity(0, sizeof(cpus), &cpus);
    return status;
}
