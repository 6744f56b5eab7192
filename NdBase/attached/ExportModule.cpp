/*
 * Loads the base part first and then, if that left no owner, makes the object table the owner when
 * it is a COwner.
 */
#include "ExportModule.h"

#include <Vault/Owner.h>
#include <Vault/POM.h>

CExportModule::CExportModule() = default;

CExportModule::~CExportModule() = default;

bool CExportModule::Load(CStorage* pStorage)
{
    const bool bResult = CChild::Load(pStorage);
    if (!GetOwner()) {
        if (auto* pOwner = dynamic_cast<COwner*>(GetPOM()))
            SetOwner(pOwner);
    }
    return bResult;
}
