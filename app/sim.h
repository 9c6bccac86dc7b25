#pragma once
// The headless runner: plays the game at 60 simulated frames per second, driven by a script.

#include "app/options.h"

#include <iosfwd>
#include <string>

enum SimExit
{
    SimOk = 0,
    SimBadInput = 2,
    SimTimeout = 3,
};

// Runs the script (already read) and writes dumps to out, messages to err.
int RunSim(const Options& options, const std::string& assetsDir, const std::string& scriptText,
           const std::string& scriptName, std::ostream& out, std::ostream& err);
