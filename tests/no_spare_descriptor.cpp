// Preloaded into the program (LD_PRELOAD) by the tests of the wait where no descriptor is left to
// open: once the program and its libraries are loaded, before main, it lowers the limit of open
// descriptors to the three standard ones, as `ulimit -n 3` does for a statically linked program
// (a dynamically linked one could not load its libraries under it).

#include <sys/resource.h>

namespace {

[[gnu::constructor]] void leaveNoSpareDescriptor() {
    const rlimit three{3, 3};
    setrlimit(RLIMIT_NOFILE, &three);
}

} // namespace
