#include "wait_for_key_press.h"

// A WASI runtime gives the program no way to put its terminal into single-key mode, nor to tell a
// terminal from a pipe for certain: the program ends after the report, as it does at a pipe, and
// the shell that started the runtime keeps the report on the screen.
void waitForKeyPress() {}
