// The forge's steps, in the order they run. Each data family adds its step here.
#include "tools/forge/forge.h"

namespace forge {

void forge_directories(const Output& out);

const std::vector<Step>& steps() {
    static const std::vector<Step> list = {
        {"directories", forge_directories},
    };
    return list;
}

} // namespace forge
