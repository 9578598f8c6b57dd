// The constructor the program looks up when it opens the window host's
// module (see hosts/window_module.h).
#include "hosts/host_factory.h"
#include "hosts/window_module.h"

extern "C" Host* mmedit_window_module_make_host(Pc* pc, const HostOptions* options,
                                                std::string* error) {
    return make_window_host(*pc, *options, *error).release();
}

// The entry's type is the one the program expects.
[[maybe_unused]] static constexpr WindowModuleEntry ENTRY_TYPE_CHECK =
    mmedit_window_module_make_host;
