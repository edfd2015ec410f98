#include "wait_for_key_press.h"

#include "failure.h"

#include <iostream>

// The page's terminal has no single-key mode that the program could set: the page takes the key
// (or a tap) itself, and the call returns once it has.
extern "C" __attribute__((import_module("page"), import_name("waitForKeyPress"))) void pageWaitForKeyPress();

void waitForKeyPress() {
    std::cout << "Press any key to continue . . . " << std::flush;
    checkOutputWritten();
    pageWaitForKeyPress();
    std::cout << std::endl;
}
