#include "DocumentShell.h"

#include "GraphicEngine.h"

#include <Vault/POM.h>

namespace ndbase::internal {

void ShellExecuteInDocument(CPersistentObject& object, const CString& file,
                            const CString& parameters)
{
    // The map document is at once the object table and the graphic engine.
    if (auto* pDocument = dynamic_cast<CGraphicEngine*>(object.GetPOM()))
        pDocument->ShellExecuteA(file, parameters);
}

} // namespace ndbase::internal
