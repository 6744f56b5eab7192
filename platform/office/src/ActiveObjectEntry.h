#pragma once

#include <oleauto.h>

namespace platform::office {

/// An application's entry in the running objects, so that clients attach to it as to a running
/// program. Weak: the table must not keep the application alive once its clients let it go.
class ActiveObjectEntry
{
public:
    ActiveObjectEntry() = default;
    ActiveObjectEntry(const ActiveObjectEntry&) = delete;
    ActiveObjectEntry& operator=(const ActiveObjectEntry&) = delete;
    ~ActiveObjectEntry() { Revoke(); }

    void Register(IUnknown* pApplication, REFCLSID clsid)
    {
        RegisterActiveObject(pApplication, clsid, ACTIVEOBJECT_WEAK, &m_cookie);
    }
    /// Takes the entry out (on Quit, or when the application goes); a second call does nothing.
    void Revoke()
    {
        if (m_cookie != 0)
            RevokeActiveObject(m_cookie, nullptr);
        m_cookie = 0;
    }

private:
    DWORD m_cookie = 0;
};

} // namespace platform::office
