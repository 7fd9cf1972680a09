/*
 * Appends each signed name to a list the caller owns, which must stay alive until another or null
 * is set.
 */
#include "common/system/teSingleton.h"

namespace nsLifecycle {

namespace {

std::vector<std::string>* l_recorder = nullptr;

}  // namespace

void setRecorder(std::vector<std::string>* recorder) { l_recorder = recorder; }

void note(char sign, std::string_view name)
{
    if (l_recorder != nullptr) {
        l_recorder->push_back(std::string(1, sign).append(name));
    }
}

}  // namespace nsLifecycle
