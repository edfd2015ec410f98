// Preloaded into the program (LD_PRELOAD) by the tests of a SIGCONT at a set moment of a stop's
// handling, it holds the program there once, until the test has sent its SIGCONT: the first time
// the program is about to stop itself (to raise a stop signal, to send one to itself or its process
// group, or to unblock one that is pending), or, with ACCIDENT_SURVEY_HOLD_AT=look, the first time
// it changes its signal mask while a stop is pending, before it has looked at the stop. It makes
// "reached" in the folder that ACCIDENT_SURVEY_HOLD names, and goes on once the test has made the
// file "go" there, or after ten seconds.

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::array stops = {SIGTSTP, SIGTTIN, SIGTTOU};

bool isStop(int signal) {
    return std::find(stops.begin(), stops.end(), signal) != stops.end();
}

void holdOnce() {
    static bool held = false;
    const char* folder = std::getenv("ACCIDENT_SURVEY_HOLD");
    if (held || folder == nullptr) {
        return;
    }
    held = true;
    // A folder, not a file: making it takes no descriptor, and the program may have none to spare.
    mkdir((std::string(folder) + "/reached").c_str(), 0700);
    const std::string go = std::string(folder) + "/go";
    struct stat found {};
    for (int i = 0; i < 10000 && stat(go.c_str(), &found) != 0; ++i) {
        const timespec millisecond{0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
}

bool holdsAtTheLook() {
    const char* at = std::getenv("ACCIDENT_SURVEY_HOLD_AT");
    return at != nullptr && std::string(at) == "look";
}

bool aStopIsPending() {
    sigset_t pending;
    sigpending(&pending);
    return std::any_of(stops.begin(), stops.end(), [&](int stop) { return sigismember(&pending, stop) == 1; });
}

// Whether the new mask, as how and set make it from the present one, lets in a pending stop.
bool letsInAPendingStop(int how, const sigset_t* set) {
    if (set == nullptr || how == SIG_BLOCK) {
        return false;
    }
    sigset_t pending;
    sigset_t now;
    sigpending(&pending);
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    return std::any_of(stops.begin(), stops.end(), [&](int stop) {
        const bool blockedAfter = how == SIG_SETMASK ? sigismember(set, stop) == 1
                                                     : sigismember(&now, stop) == 1 && sigismember(set, stop) != 1;
        return sigismember(&pending, stop) == 1 && !blockedAfter;
    });
}

// The C library's own function of that name, which this one stands in front of.
template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name)); // NOLINT(*-reinterpret-cast): dlsym's way
}

} // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): glibc names them with reserved names
extern "C" int raise(int signal) {
    if (isStop(signal) && !holdsAtTheLook()) {
        holdOnce();
    }
    return next<int (*)(int)>("raise")(signal);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int kill(pid_t process, int signal) {
    if (isStop(signal) && !holdsAtTheLook() && (process == 0 || process == getpid() || process == -getpgrp())) {
        holdOnce();
    }
    return next<int (*)(pid_t, int)>("kill")(process, signal);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int sigprocmask(int how, const sigset_t* set, sigset_t* old) {
    if (holdsAtTheLook() ? aStopIsPending() : letsInAPendingStop(how, set)) {
        holdOnce();
    }
    return next<int (*)(int, const sigset_t*, sigset_t*)>("sigprocmask")(how, set, old);
}
