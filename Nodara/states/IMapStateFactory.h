#pragma once

#include <afxstr.h>

class CStateManager;

/// Makes the interaction states of a map view, so that the view does not know each state's
/// class. The states' room installs its factory when the program loads.
class IMapStateFactory
{
public:
    /// Adds to `manager` the states of a view of a map whose root is of class `rootType`:
    /// newest first when asked, so the later a state is added, the earlier it sees a message.
    virtual void AddMapStates(CStateManager& manager, const CString& rootType) = 0;

    /// The installed factory, or null before one is.
    static IMapStateFactory* Installed() { return s_pInstalled; }
    static void Install(IMapStateFactory* pFactory) { s_pInstalled = pFactory; }

protected:
    ~IMapStateFactory() = default;

private:
    static inline IMapStateFactory* s_pInstalled = nullptr;
};
