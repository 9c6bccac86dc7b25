// Runs every test with a watch on the log: an error line fails the running test unless the test
// holds an ExpectErrorLog.

#include "tests/support/expect_error_log.h"

#include "platform/log.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
int g_expecting = 0;
int g_errors = 0;

void Watch(Log::Level level, std::string_view message)
{
    if (level != Log::Level::Error)
        return;
    ++g_errors;
    if (g_expecting == 0)
        ADD_FAILURE() << "unexpected error in the log: " << message;
}
} // namespace

ExpectErrorLog::ExpectErrorLog() : _errorsBefore(g_errors)
{
    ++g_expecting;
}

ExpectErrorLog::~ExpectErrorLog()
{
    --g_expecting;
    EXPECT_GT(g_errors, _errorsBefore) << "an error was expected in the log";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Log::SetWatcher(Watch);
    return RUN_ALL_TESTS();
}
