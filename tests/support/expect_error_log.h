#pragma once
// The test runner fails a test on every error line in the log. A test that provokes errors on
// purpose holds an ExpectErrorLog over the code that logs them; it fails the test if none came.

class ExpectErrorLog
{
public:
    ExpectErrorLog();
    ~ExpectErrorLog();
    ExpectErrorLog(const ExpectErrorLog&) = delete;
    ExpectErrorLog& operator=(const ExpectErrorLog&) = delete;

private:
    int _errorsBefore;
};
