#pragma once
// The command line of `tilekeep` and `tilekeep sim`.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Options
{
    bool sim = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> savePath;
    std::optional<uint64_t> seed;
    std::optional<std::string> scene;
    std::optional<std::string> script; // "-" is standard input
    std::optional<std::string> screenshot;
    // After the script (none is read unless given): play the stage to its end by itself.
    bool autoplay = false;
    // After the script: play a player's campaign of that many stages (the `campaign` command).
    std::optional<int> campaign;
};

// Fills options from argv; on a bad argument returns false with a message for the player.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();
// $XDG_DATA_HOME/tilekeep/save.db, or ~/.local/share/tilekeep/save.db.
std::string DefaultSavePath();
