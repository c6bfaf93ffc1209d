// The Relavo host: finds the data folder beside the executable, loads the application library
// from it and runs its entry point with the arguments (without the program name) as UTF-8.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::string executableDirectory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return ".";
    std::string full(path, static_cast<size_t>(length));
    const auto slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}
} // namespace

int main(int argc, char **argv) {
    const std::string library = executableDirectory() + "/data/libapp.so";
    // Symbols are bound as they are first called: binding all of the library's at once would
    // hold the window back.
    void *handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "Relavo: cannot load %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    using EntryPoint = int (*)(int, const char *const *);
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, "relavo_app_main"));
    if (!entry) {
        std::fprintf(stderr, "Relavo: %s has no entry point\n", library.c_str());
        return 1;
    }
    // Linux hands arguments over as bytes in the locale's encoding, which is UTF-8 here.
    std::vector<const char *> arguments(argv + 1, argv + argc);
    return entry(static_cast<int>(arguments.size()), arguments.data());
}
