/*
 * Finds a binding's variable on a page by name, and streams table, column and variable name in the
 * same order both ways.
 */
#include "Binding.h"

#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>

void CBinding::Bind(CPage* pPage)
{
    m_pVariable = pPage ? pPage->GetVariable(m_variableName.c_str()) : nullptr;
}

void CBinding::WriteRecord(CJOutStreamWrapper& out)
{
    out << m_table << m_column << m_variableName;
}

void CBinding::ReadRecord(CJInStreamWrapper& in)
{
    in >> m_table >> m_column >> m_variableName;
}
