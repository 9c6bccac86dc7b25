#pragma once
// The platform log: plain messages, warnings and errors, UTF-8 throughout.

#include <functional>
#include <string_view>

namespace Log
{
enum class Level
{
    Info,
    Warning,
    Error
};

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

// Where lines go besides standard error; tests capture them here. Returns the previous sink.
using Sink = std::function<void(Level, std::string_view)>;
Sink SetSink(Sink sink);
// Quiet keeps lines out of standard error (the sink still gets them).
void SetQuiet(bool quiet);
// Sees every line before the sink and stays when the sink is replaced: the test runner's check
// that no test logs an error it did not ask for.
void SetWatcher(Sink watcher);
} // namespace Log
