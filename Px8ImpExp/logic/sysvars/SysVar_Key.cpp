/*
 * Returns the last key held by the context's document, or empty text when there is no document.
 */
#include "SysVar_Key.h"

#include "SysVarProvider.h"

#include <Px8ImpExp/Page.h>
#include <Px8ImpExp/PageManager.h>
#include <Px8ImpExp/Px8Document.h>

CStringEx CSysVar_Key::GetValue(CPageElement* pContext)
{
    CPx8Document* pDocument = CSysVarProvider::DocumentOf(pContext);
    return CStringEx(pDocument ? pDocument->GetLastKey() : "");
}
