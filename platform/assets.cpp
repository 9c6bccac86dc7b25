/*
 * Finds the folder that holds the game's tables, reads a table from it as text, and cuts text into
 * lines and fields. Loading checks the name, tries the extensions in turn and returns the whole
 * file; the caller then splits it, first by a line-break rule and then by a separator. The
 * functions share no state, and file-system errors turn into empty results.
 */
#include "platform/assets.h"

#include "platform/log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
bool IsPlainName(std::string_view name)
{
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // stop before it.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::optional<std::string> ReadFile(const fs::path& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A missing file is an ordinary outcome, since LoadText probes several extensions, so it goes
    // unlogged.
    if (!fs::exists(status))
        return std::nullopt;
    if (!fs::is_regular_file(status))
    {
        Log::Warning("table \"" + path.string() + "\" is not a file; not read");
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    // An empty file sets failbit on text, not on file, so an empty table returns an empty string,
    // not nullopt.
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    std::string result = std::move(text).str();
    // Editors on some systems start UTF-8 files with a byte-order mark; it would stick to the first field.
    if (result.starts_with("\xEF\xBB\xBF"))
        result.erase(0, 3);
    return result;
}

bool IsDir(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

fs::path ExeDir(const char* argv0)
{
    fs::path exe = argv0 ? fs::path(argv0) : fs::path();
    // Started through PATH, argv0 names no folder; ask the system where the program is.
    if (!exe.has_parent_path())
    {
        std::error_code error;
        exe = fs::read_symlink("/proc/self/exe", error);
        if (error)
            return {};
    }
    std::error_code error;
    // A relative argv0 is resolved against the current directory, so call this before anything
    // changes it.
    fs::path absolute = fs::absolute(exe, error);
    return error ? exe.parent_path() : absolute.parent_path();
}

std::vector<std::string> SplitLines(std::string_view text, BlankLines blank, bool anyBreak)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true)
    {
        size_t end = anyBreak ? text.find_first_of("\r\n", start) : text.find('\n', start);
        // On the last line end is npos, and substr clamps the huge count to what remains.
        std::string_view line = text.substr(start, end - start);
        // With Keep, "a\n" gives "a" and an empty line, and empty text gives one empty line.
        if (blank == BlankLines::Keep || !line.empty())
            lines.emplace_back(line);
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
        // Takes "\r\n" as one break: in "a\r\nb" end is 1 and start moves to 2, then 3.
        if (anyBreak && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}
} // namespace

std::optional<std::string> Assets::LoadText(std::string_view name) const
{
    if (!IsPlainName(name))
    {
        Log::Error("refused table name \"" + std::string(name) + "\": names are plain, with no folders");
        return std::nullopt;
    }
    for (const char* extension : {".csv", ".txt"})
    {
        // A .csv wins over a .txt of the same name.
        if (auto text = ReadFile(fs::path(_dir) / (std::string(name) + extension)))
            return text;
    }
    return std::nullopt;
}

std::string FindAssetsDir(const char* argv0)
{
    // An override is returned without checking that it exists; an empty value counts as unset.
    if (const char* fromEnv = std::getenv("TILEKEEP_ASSETS"); fromEnv && *fromEnv)
        return fromEnv;
    fs::path exeDir = ExeDir(argv0);
    if (!exeDir.empty())
    {
        for (fs::path candidate : {exeDir / "assets", exeDir / ".." / "share" / "tilekeep" / "assets"})
        {
            // Normalising folds the "..", so /usr/bin leads to /usr/share/tilekeep/assets.
            if (IsDir(candidate))
                return candidate.lexically_normal().string();
        }
    }
#ifdef TILEKEEP_INSTALLED_ASSETS
    if (IsDir(TILEKEEP_INSTALLED_ASSETS))
        return TILEKEEP_INSTALLED_ASSETS;
#endif
#ifdef TILEKEEP_SOURCE_ASSETS
    if (IsDir(TILEKEEP_SOURCE_ASSETS))
        return TILEKEEP_SOURCE_ASSETS;
#endif
    return {};
}

std::vector<std::string> SplitLinesLF(std::string_view text, BlankLines blank)
{
    // Breaks at '\n' alone, so a '\r' before it stays on the line.
    return SplitLines(text, blank, false);
}

std::vector<std::string> SplitLinesAny(std::string_view text, BlankLines blank)
{
    return SplitLines(text, blank, true);
}

// Empty fields are kept: "a,,b" gives three, "a," two and an empty line one.
std::vector<std::string> SplitFields(std::string_view line, char separator)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true)
    {
        size_t end = line.find(separator, start);
        if (end == std::string_view::npos)
        {
            fields.emplace_back(line.substr(start));
            return fields;
        }
        fields.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
}

std::string StripQuotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        if (c != '"')
            result += c;
    }
    return result;
}
