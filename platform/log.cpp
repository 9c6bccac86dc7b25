/*
 * Each message passes through Write, which offers it to the watcher, then to the sink, and last to
 * standard error unless quiet is set.
 */
#include "platform/log.h"

#include <cstdio>
#include <string>

namespace
{
Log::Sink g_sink;
Log::Sink g_watcher;
bool g_quiet = false;

void Write(Log::Level level, std::string_view message)
{
    // Calling an empty std::function throws, so both hooks are tested first; either may be left
    // unset.
    if (g_watcher)
        g_watcher(level, message);
    if (g_sink)
        g_sink(level, message);
    if (g_quiet)
        return;
    const char* prefix = level == Log::Level::Error     ? "error: "
                         : level == Log::Level::Warning ? "warning: "
                                                        : "";
    // Joined first, so prefix, text and newline go out in a single write.
    std::string line = std::string(prefix) + std::string(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
} // namespace

void Log::Info(std::string_view message)
{
    Write(Level::Info, message);
}
void Log::Warning(std::string_view message)
{
    Write(Level::Warning, message);
}
void Log::Error(std::string_view message)
{
    Write(Level::Error, message);
}

Log::Sink Log::SetSink(Sink sink)
{
    Sink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void Log::SetQuiet(bool quiet)
{
    g_quiet = quiet;
}

void Log::SetWatcher(Sink watcher)
{
    g_watcher = std::move(watcher);
}
