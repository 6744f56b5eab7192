#include "ErrorText.h"

#include <comdef.h>

#include <cstring>
#include <exception>
#include <new>

namespace vault::internal {

CString DescribeCurrentException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& error) {
        return error.what();
    } catch (const _com_error& error) {
        return CString("XML error: ") + error.ErrorMessage();
    } catch (CException* pException) {
        char text[512] = "";
        if (!pException->GetErrorMessage(text, sizeof text))
            std::strcpy(text, "unknown error");
        pException->Delete();
        return text;
    }
}

CString DescribeSystemError(const char* pszWhat, int nError)
{
    return CString(pszWhat) + ": " + std::strerror(nError);
}

} // namespace vault::internal
