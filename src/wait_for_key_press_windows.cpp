#include "wait_for_key_press.h"

#include <cstdlib>

void waitForKeyPress() {
    // The command processor's own pause shows its prompt and waits for a key; its outcome does not matter.
    static_cast<void>(std::system("pause")); // NOLINT(cert-env33-c): a fixed command, no outside input
}
