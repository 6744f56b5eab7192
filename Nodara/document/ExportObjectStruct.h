#pragma once

#include <Vault/PersistentObject.h>

#include <afxstr.h>
#include <guiddef.h>

class CDisplayableObject;

/// Where the web export puts one attached object on a page. The object is kept by its id
/// only, so loading an entry never drags the object in.
class CExportObjectStruct : public CPersistentObject
{
public:
    CExportObjectStruct() = default;
    ~CExportObjectStruct() override = default;

    /// The object the entry stands for, looked up in the entry's table on first use.
    CDisplayableObject* GetObject();
    CString GetName() const { return m_strName; }
    CString GetTipText() const { return m_strTip; }
    /// The object's evaluated name; empty when the object is gone.
    CString GetEvaluatedName();

    /// Every value is written; always true.
    bool Save(CStorage* pStorage, bool bDeep) override;
    /// A value the storage lacks keeps the member's present one; always true.
    bool Load(CStorage* pStorage) override;

    CDisplayableObject* m_pObject = nullptr; // resolved from m_objectRef on first use
    bool m_bIncluded = true;
    int m_nXPos = -1;
    int m_nYPos = -1;
    int m_bManuallyPositioned = 0;
    CString m_strName;
    CString m_strTip;
    BYTE m_nTransient = 0;
    GUID m_objectRef{};
};
