#ifndef ACCIDENT_SURVEY_PAUSE_H
#define ACCIDENT_SURVEY_PAUSE_H

// Holds the finished report on screen until the user presses a key.
void waitForKeyPress();

#endif
