#include "platform/browser.h"

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/log.h"

#include <cctype>
#include <cstring>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
constexpr const char* kOpener = "xdg-open";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// A run without a window (the sim, the tests) has nobody to look at a page.
bool Headless()
{
    return Engine::Exists() && !Engine::Instance().backend().Draws();
}
} // namespace

bool OpenUrl(const std::string& url)
{
    if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://"))
    {
        Log::Warning("Not opening \"" + url + "\": only http and https pages open");
        return false;
    }
    if (Headless())
    {
        Log::Info("Headless: not opening " + url);
        return false;
    }
    std::string program = kOpener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (int error = posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ); error != 0)
    {
        Log::Error(std::string("Cannot start ") + kOpener + ": " + std::strerror(error));
        return false;
    }
    // The opener may take its time; a thread of its own collects it so no zombie stays behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
