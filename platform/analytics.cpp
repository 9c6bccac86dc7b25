#include "platform/analytics.h"

#include <nlohmann/json.hpp>

#include <fstream>

// A build setting arrives as a string literal: target_compile_definitions(... TILEKEEP_CRASH_API_KEY="abcd").
#ifndef TILEKEEP_CRASH_API_KEY
#define TILEKEEP_CRASH_API_KEY "fake-crash-key-0000"
#endif

// Appends one JSON object per line, flushed at once so a crash loses nothing written. The first
// failure is reported and the file is given up; the log carries on.
class JsonLinesFile
{
public:
    // An empty path keeps the lines to the log, by choice.
    JsonLinesFile(const std::string& path, std::string_view owner) : _path(path), _owner(owner)
    {
        if (path.empty())
        {
            _failed = true;
            return;
        }
        _file.open(path, std::ios::app);
        if (!_file)
            Fail();
    }

    void Write(const nlohmann::ordered_json& line)
    {
        if (_failed)
            return;
        // Log text is not promised to be valid UTF-8; a bad byte must not lose the line.
        _file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        _file.flush();
        if (!_file)
            Fail();
    }

private:
    void Fail()
    {
        // Set before warning: the warning may come straight back here through the log.
        _failed = true;
        Log::Warning(_owner + ": cannot write " + _path + "; keeping to the log only");
    }

    std::string _path;
    std::string _owner;
    std::ofstream _file;
    bool _failed = false;
};

namespace
{
bool Refused(std::string_view kind, std::string_view name)
{
    if (IsValidEventName(name))
        return false;
    Log::Warning("analytics: refused " + std::string(kind) + " name \"" + std::string(name) +
                 "\" (lower case letters, digits and underscores only)");
    return true;
}

std::string_view LevelName(Log::Level level)
{
    switch (level)
    {
    case Log::Level::Info:
        return "info";
    case Log::Level::Warning:
        return "warning";
    case Log::Level::Error:
        return "error";
    }
    return "unknown";
}
} // namespace

std::string MaskKey(std::string_view key)
{
    const size_t shown = key.size() > 4 ? 4 : 0;
    return std::string(key.size() - shown, '*') + std::string(key.substr(key.size() - shown));
}

bool IsValidEventName(std::string_view name)
{
    if (name.empty() || name[0] < 'a' || name[0] > 'z')
        return false;
    for (char c : name)
    {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& path, std::function<std::string()> now)
    : _now(std::move(now)), _file(std::make_unique<JsonLinesFile>(path, "analytics"))
{
}

JsonLinesAnalytics::~JsonLinesAnalytics() = default;

void JsonLinesAnalytics::LogEvent(std::string_view name)
{
    if (Refused("event", name))
        return;
    Log::Info("analytics: " + std::string(name));
    _file->Write({{"time", _now()}, {"name", std::string(name)}});
}

void JsonLinesAnalytics::LogEvent(std::string_view name, std::string_view parameter, int64_t value)
{
    if (Refused("event", name) || Refused("parameter", parameter))
        return;
    Log::Info("analytics: " + std::string(name) + " " + std::string(parameter) + "=" + std::to_string(value));
    _file->Write({{"time", _now()},
                  {"name", std::string(name)},
                  {"parameter", std::string(parameter)},
                  {"value", value}});
}

const std::string& DefaultCrashApiKey()
{
    static const std::string key = TILEKEEP_CRASH_API_KEY;
    return key;
}

// Sits in the log's sink chain. The log may outlive us, so we only cut the link back to us.
struct CrashReporting::Forwarder
{
    Log::Sink previous;
    CrashReporting* owner = nullptr;
};

CrashReporting::CrashReporting(const std::string& path, std::function<std::string()> now)
    : _path(path), _now(std::move(now))
{
}

CrashReporting::~CrashReporting()
{
    if (_forwarder)
        _forwarder->owner = nullptr;
}

void CrashReporting::Start(const std::string& apiKey, Log::Level level)
{
    if (_started)
    {
        Log::Warning("crash reporting: already started; ignoring the second start");
        return;
    }
    _started = true;
    _level = level;
    Log::Info("crash reporting: started with key " + MaskKey(apiKey) + ", reporting " +
              std::string(LevelName(level)) + " and above");
    if (!_path.empty())
        _file = std::make_unique<JsonLinesFile>(_path, "crash reporting");
    _forwarder = std::make_shared<Forwarder>();
    _forwarder->owner = this;
    _forwarder->previous = Log::SetSink(
        [forwarder = _forwarder](Log::Level line, std::string_view message)
        {
            if (forwarder->previous)
                forwarder->previous(line, message);
            if (forwarder->owner)
                forwarder->owner->Record(line, message);
        });
}

void CrashReporting::Record(Log::Level level, std::string_view message)
{
    if (level < _level || !_file)
        return;
    _file->Write(
        {{"time", _now()}, {"level", std::string(LevelName(level))}, {"message", std::string(message)}});
}
