/*
 * Resolves a stored name to a page object at each evaluation, so no pointer to the object is kept
 * between calls.
 */
#include "ObjectConstant.h"

#include "LayoutObject.h"
#include "Page.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

namespace express {

CPx8Variant* CObjectConstant::Evaluate(CPage* pPage)
{
    if (!pPage)
        return new CPx8Variant();
    // A null lookup result stays null through the cast, so one test covers both failures.
    auto* pObject = dynamic_cast<CLayoutObject*>(pPage->GetObjectByName(m_name.c_str()));
    if (!pObject)
        return new CPx8Variant();
    return new CPx8Variant(static_cast<IDispatch*>(static_cast<IScriptLayoutObject*>(pObject)));
}

void CObjectConstant::Load(CJInStreamWrapper& in, unsigned short)
{
    in >> m_name;
}

void CObjectConstant::Save(CJOutStreamWrapper& out)
{
    out << m_name;
}

} // namespace express
