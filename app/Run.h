#pragma once
#include "app/Options.h"

// Runs the game as the options say (headless, screenshot or window); returns the exit code.
int Run(const Options& options);
