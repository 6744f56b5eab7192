#pragma once

// A second instance of the program for the tests: this test program run again with one helper
// test selected, which does the job named in its environment and then waits to be released
// or killed.

#include <sys/types.h>

#include <string>

namespace doctest {

class CHelperProcess
{
public:
    /// Starts the helper with the job and its argument; waits until it reports ready.
    CHelperProcess(const std::string& folder, const std::string& job, const std::string& argument,
                   const std::string& user);
    /// Releases the helper if it still runs.
    ~CHelperProcess();

    bool IsReady() const { return m_bReady; }
    /// Lets the helper end normally and waits for it.
    void Release();
    /// Ends the helper at once, as a crash would.
    void Kill();

private:
    std::string m_folder;
    pid_t m_pid = -1;
    bool m_bReady = false;
};

} // namespace doctest
