#pragma once

#include "Binding.h"

#include <px8impexp_export.h>

/// The bindings of a database resource, which it owns.
class PX8IMPEXP_EXPORT CBindingList : public pravex::JList<CBinding>
{
public:
    CBindingList() = default;

    virtual void BindAll(CPage* pPage);
    virtual void UnBindAll();
    /// Each binding after a byte 1, then a byte 0.
    virtual void WriteRecord(CJOutStreamWrapper& out);
    /// Appends the bindings read; a missing byte raises the record's error.
    virtual void ReadRecord(CJInStreamWrapper& in);

    /// Unbound copies of the other list's bindings in place of these.
    void CopyFrom(const CBindingList& other);
    /// The first binding of exactly that column name, or null.
    CBinding* FindByColumn(const char* pszColumn) const;
};
