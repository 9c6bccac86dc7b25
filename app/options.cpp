/*
 * Turns the command line into Options in one pass from left to right, and supplies the usage text
 * and the default save path. The word "sim" counts only in first place, because it decides whether
 * the sim's own options are known at all; in a windowed run they end as unknown arguments. The
 * first mistake stops the pass with a message in error, leaving the options before it already set.
 * A repeated option overwrites its earlier value.
 */
#include "app/options.h"

#include <algorithm>
#include <cstdlib>

namespace
{
bool ParseSeed(const std::string& text, uint64_t& seed)
{
    // The largest 64-bit value has 20 digits, so longer text is refused, even if it is only padded
    // with leading zeros.
    if (text.empty() || text.size() > 20)
        return false;
    uint64_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently.
        // After 1844674407370955161 a digit 5 just fits, while for a 6 the limit drops to
        // 1844674407370955160 and the seed is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    seed = value;
    return true;
}
} // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error)
{
    std::size_t i = 0;
    if (!args.empty() && args[0] == "sim")
    {
        options.sim = true;
        i = 1;
    }
    for (; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Takes the following word and moves i past it, so the loop does not read it again as an
        // option. An empty word counts as missing, but one that begins with a dash is taken as the
        // value.
        auto value = [&](std::optional<std::string>& into)
        {
            if (i + 1 >= args.size() || args[i + 1].empty())
            {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else if (arg == "--save")
        {
            if (!value(options.savePath))
                return false;
        }
        else if (arg == "--scene")
        {
            if (!value(options.scene))
                return false;
        }
        else if (arg == "--seed")
        {
            std::optional<std::string> text;
            if (!value(text))
                return false;
            uint64_t seed = 0;
            if (!ParseSeed(*text, seed))
            {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not \"" + *text + "\"";
                return false;
            }
            options.seed = seed;
        }
        else if (options.sim && arg == "--script")
        {
            if (!value(options.script))
                return false;
        }
        else if (options.sim && arg == "--autoplay")
            options.autoplay = true;
        else if (options.sim && arg == "--campaign")
        {
            std::optional<std::string> text;
            if (!value(text))
                return false;
            const std::string& t = *text;
            // The length and digit tests come first, so std::stoi sees one or two digits and
            // cannot throw. "05" is accepted as 5.
            if (t.empty() || t.size() > 2 ||
                !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
                std::stoi(t) < 1 || std::stoi(t) > 20)
            {
                error = "--campaign takes a number of stages from 1 to 20, not \"" + t + "\"";
                return false;
            }
            options.campaign = std::stoi(t);
        }
        else if (options.sim && arg == "--screenshot")
        {
            if (!value(options.screenshot))
                return false;
        }
        else
        {
            error = "unknown argument \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

std::string UsageText()
{
    // DefaultSavePath is called here, so the help shows the path that holds for the current
    // environment.
    return "Usage:\n"
           "  tilekeep [--save FILE] [--seed N] [--scene NAME]\n"
           "      play in a window (saves in " +
           DefaultSavePath() +
           " unless --save is given)\n"
           "  tilekeep sim [--save FILE] [--seed N] [--script FILE|-] [--scene NAME] [--screenshot "
           "FILE.png] [--autoplay] [--campaign STAGES]\n"
           "      run headless at 60 simulated frames per second, driven by a script\n"
           "      (one command per line: frames N, seconds S, until COND [MAX_S], swipe X Y DIR,\n"
           "      tap X Y, hold X Y S, press NAME, pointer down|move|up SX SY,\n"
           "      set KEY int|float|string VALUE, delete KEY, load SCENE, dump, screenshot FILE.png,\n"
           "      autoplay [STAGE_WAVES], campaign STAGES); --autoplay plays the stage to its end after the\n"
           "      script, --campaign STAGES plays that many stages in order, spending between them\n"
           "      without --save the sim keeps its store in memory\n"
           "  tilekeep --help | --version\n"
           "Exit codes of the sim: 0 done, 2 bad argument or script line, 3 an until that never held.\n";
}

std::string DefaultSavePath()
{
    // A variable that is set but empty counts as unset. With only HOME=/home/user the result is
    // /home/user/.local/share/tilekeep/save.db; with neither variable it lies under the current
    // folder. The path is only put together here, and no folder is created.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string path;
    if (xdg && *xdg)
        path = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        path.append(home).append("/.local/share");
    else
        path = ".";
    path.append("/tilekeep/save.db");
    return path;
}
