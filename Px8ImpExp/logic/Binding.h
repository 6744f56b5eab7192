#pragma once

#include <Px8ImpExp/JList.h>
#include <Px8ImpExp/StringEx.h>

#include <px8impexp_export.h>

class CJInStreamWrapper;
class CJOutStreamWrapper;
class CPage;
class CVariable;

/// A column of a table that fills a variable of the page from the current row.
class PX8IMPEXP_EXPORT CBinding : public pravex::JListElement<CBinding>
{
public:
    CBinding() = default;

    /// Takes the page's variable of the name, which may be none.
    virtual void Bind(CPage* pPage);
    virtual void UnBind() { m_pVariable = nullptr; }
    /// Table, column and variable name.
    virtual void WriteRecord(CJOutStreamWrapper& out);
    virtual void ReadRecord(CJInStreamWrapper& in);
    /// The list owns its bindings.
    int DeleteHook(pravex::JList<CBinding>*) override
    {
        delete this;
        return 1;
    }

    CStringEx m_table;
    CStringEx m_column;
    CStringEx m_variableName;
    /// Not owned; null until bound.
    CVariable* m_pVariable = nullptr;
};
