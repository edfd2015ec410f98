#ifndef ACCIDENT_SURVEY_WAIT_FOR_KEY_PRESS_H
#define ACCIDENT_SURVEY_WAIT_FOR_KEY_PRESS_H

// Holds the finished report on screen until the user presses a key.
void waitForKeyPress();

#endif
