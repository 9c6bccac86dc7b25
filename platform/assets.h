#pragma once
// The game's text tables, loaded by plain name from one folder, and the splitting rules the tables
// use (each table says which of them it needs).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Assets
{
public:
    explicit Assets(std::string dir) : _dir(std::move(dir)) {}

    // <dir>/<name>.csv, else <dir>/<name>.txt; nullopt when neither can be read. A name holding
    // '/', '\' or ".." is refused (and logged) so that it never reaches outside the folder.
    std::optional<std::string> LoadText(std::string_view name) const;
    const std::string& Dir() const { return _dir; }

private:
    std::string _dir;
};

Assets& GameAssets();

// The assets folder: $TILEKEEP_ASSETS when set; else <exe dir>/assets; else
// <exe dir>/../share/tilekeep/assets; else the install folder the build chose; else the source
// tree's folder in a development build. Empty when none exists.
std::string FindAssetsDir(const char* argv0);

enum class BlankLines
{
    Keep,
    Skip // empty lines only; a line of spaces is kept
};

// Splits at '\n' only (a '\r' before it stays in the line).
std::vector<std::string> SplitLinesLF(std::string_view text, BlankLines blank = BlankLines::Keep);
// Splits at each "\r\n", '\r' or '\n'.
std::vector<std::string> SplitLinesAny(std::string_view text, BlankLines blank = BlankLines::Keep);
// No quoting and no trimming: every separator splits.
std::vector<std::string> SplitFields(std::string_view line, char separator = ',');
// Removes every '"'.
std::string StripQuotes(std::string_view text);
