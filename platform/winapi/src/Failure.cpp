/*
 * Reports a caught exception by place and description, either to a hook or as a log warning.
 * ReportFailure builds the description from the exception being handled, then passes it to g_hook
 * if SetFailureHook has installed one, and logs it otherwise. One mutex guards the hook both while
 * it is replaced and while it runs.
 */
#include "FailureSeam.h"

#include <cxxabi.h>

#include <QLoggingCategory>

#include <platform/Failure.h>

#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>

namespace {

Q_LOGGING_CATEGORY(lcFailure, "nodara.failure")

std::mutex g_hookMutex;
std::function<void(const char*, const char*)> g_hook;

std::string TypeName(const std::type_info* pType)
{
    if (!pType)
        return "an exception";
    int status = 0;
    char* pName = abi::__cxa_demangle(pType->name(), nullptr, nullptr, &status);
    std::string name = status == 0 && pName ? pName : pType->name();
    // __cxa_demangle allocates with malloc, so free is the matching release; a null result is
    // harmless here.
    std::free(pName);
    return name;
}

// What is being handled, if anything: the text of a standard exception, else its type.
std::string DescribeCurrentException()
{
    const std::exception_ptr pCurrent = std::current_exception();
    if (!pCurrent)
        return {};
    try {
        // Thrown again so that the catch clauses can sort it by type.
        std::rethrow_exception(pCurrent);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return TypeName(abi::__cxa_current_exception_type());
    }
}

} // namespace

namespace platform {

void ReportFailure(const char* where) noexcept
{
    try {
        const std::string what = DescribeCurrentException();
        {
            // The hook runs with this mutex held, so it must not call ReportFailure or
            // SetFailureHook itself.
            std::lock_guard lock(g_hookMutex);
            if (g_hook) {
                g_hook(where ? where : "", what.c_str());
                return;
            }
        }
        if (what.empty())
            qCWarning(lcFailure, "%s failed", where ? where : "?");
        else
            qCWarning(lcFailure, "%s failed: %s", where ? where : "?", what.c_str());
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

namespace internal {

void SetFailureHook(std::function<void(const char*, const char*)> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

} // namespace internal

} // namespace platform
