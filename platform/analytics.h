#pragma once
// Analytics events and crash reporting. Events go to a JSON-lines file next to the save and to
// the log; tests record them with FakeAnalytics.

#include "platform/log.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Keeps only the last four characters, so a key never reaches a log or a report in full.
std::string MaskKey(std::string_view key);

// Event and parameter names: a lower-case letter, then lower-case letters, digits or underscores.
bool IsValidEventName(std::string_view name);

class JsonLinesFile;

class AnalyticsService
{
public:
    virtual ~AnalyticsService() = default;

    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::string_view parameter, int64_t value) = 0;
};

// One object per line: {"time", "name"} plus "parameter" and "value" when given. Badly named
// events are refused with a warning. A file that cannot be written costs only the file.
class JsonLinesAnalytics final : public AnalyticsService
{
public:
    // now gives the time text of each event (the device clock, UTC).
    JsonLinesAnalytics(const std::string& path, std::function<std::string()> now);
    ~JsonLinesAnalytics() override;

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::string_view parameter, int64_t value) override;

private:
    std::function<std::string()> _now;
    std::unique_ptr<JsonLinesFile> _file;
};

struct AnalyticsEvent
{
    std::string name;
    std::string parameter; // empty when the event has none
    int64_t value = 0;

    bool operator==(const AnalyticsEvent&) const = default;
};

class FakeAnalytics final : public AnalyticsService
{
public:
    std::vector<AnalyticsEvent> events;

    void LogEvent(std::string_view name) override { events.push_back({std::string(name), {}, 0}); }
    void LogEvent(std::string_view name, std::string_view parameter, int64_t value) override
    {
        events.push_back({std::string(name), std::string(parameter), value});
    }
};

// The build setting TILEKEEP_CRASH_API_KEY; the default is obviously fake.
const std::string& DefaultCrashApiKey();

// Once started, forwards log lines at or above its level to its own sink: a JSON-lines file
// {"time", "level", "message"}, or nothing when the path is empty.
class CrashReporting
{
public:
    CrashReporting(const std::string& path, std::function<std::string()> now);
    ~CrashReporting();
    CrashReporting(const CrashReporting&) = delete;
    CrashReporting& operator=(const CrashReporting&) = delete;

    // Once only: a second start is ignored with a warning.
    void Start(const std::string& apiKey, Log::Level level);
    bool IsStarted() const { return _started; }
    Log::Level Level() const { return _level; }

private:
    struct Forwarder;

    void Record(Log::Level level, std::string_view message);

    std::string _path;
    std::function<std::string()> _now;
    std::unique_ptr<JsonLinesFile> _file;
    bool _started = false;
    Log::Level _level = Log::Level::Error;
    std::shared_ptr<Forwarder> _forwarder;
};

AnalyticsService& Analytics();
