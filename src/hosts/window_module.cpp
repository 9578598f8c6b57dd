// Only a build with the window host has its module to open.
#if MMEDIT_HAVE_WINDOW
#include "hosts/window_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace {

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare name gives "."; "/mmedit" gives an empty string, which still names the root once the
    // caller adds "/".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string own_path() {
    std::vector<char> buffer(4096);
    // readlink writes no terminator, so the returned length alone marks the end of the path.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return "";
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace

std::string window_module_beside(const std::string& program) {
    return folder_of(program) + "/" + WINDOW_MODULE_FILE;
}

std::string window_module_installed(const std::string& program) {
    // Two levels up: "/usr/bin/mmedit" becomes "/usr/bin", then "/usr", and the module folder is
    // added to that.
    return folder_of(folder_of(program)) + "/" + MMEDIT_MODULE_FOLDER + "/" + WINDOW_MODULE_FILE;
}

std::unique_ptr<Host> make_window_host_from_module(Pc& pc, const HostOptions& options,
                                                   std::string& error) {
    // Opened once and never closed: SDL keeps state until the process ends.
    static void* module = nullptr;
    // Keeps the first failure, so that later calls skip the search and report the same reason.
    static std::string load_error;
    if (module == nullptr && load_error.empty()) {
        const std::string program = own_path();
        for (const std::string& path :
             {window_module_beside(program), window_module_installed(program)}) {
            // Only a missing file moves the search on. The first one that exists settles it even
            // if loading fails, so the caller gets its load error and not "is not installed".
            if (::access(path.c_str(), F_OK) != 0) continue;
            module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module == nullptr) {
                const char* why = ::dlerror();
                load_error = why != nullptr ? why : path + ": cannot be loaded";
            }
            break;
        }
        if (module == nullptr && load_error.empty())
            load_error =
                std::string("the window host (") + WINDOW_MODULE_FILE + ") is not installed";
    }
    if (module == nullptr) {
        error = load_error;
        return nullptr;
    }
    const auto make = reinterpret_cast<WindowModuleEntry>(::dlsym(module, WINDOW_MODULE_ENTRY));
    if (make == nullptr) {
        error = std::string(WINDOW_MODULE_FILE) + " lacks its entry " + WINDOW_MODULE_ENTRY;
        return nullptr;
    }
    // The entry gives up ownership of the host as a raw pointer, taken over here; when the host
    // could not open, it is null and the entry has already filled in the error.
    return std::unique_ptr<Host>(make(&pc, &options, &error));
}
#endif
