#pragma once

#include <afxstr.h>
#include <inspector_export.h>

/// An abstract property editor with a row number and a text.
class INSPECTOR_EXPORT CInspectorBaseCtrl
{
public:
    CInspectorBaseCtrl() = default;
    CInspectorBaseCtrl(const CInspectorBaseCtrl& other) = default;
    CInspectorBaseCtrl& operator=(const CInspectorBaseCtrl& other) = default;
    virtual ~CInspectorBaseCtrl();

    virtual void Show() = 0;
    virtual void ValueUpdate(const CString& name, const CString& value);

    void SetItemNo(int itemNo) { m_nItemNo = itemNo; }
    int GetItemNo() const { return m_nItemNo; }
    void SetText(const CString& text) { m_strText = text; }
    const CString& GetText() const { return m_strText; }

protected:
    int m_nItemNo = -1;
    CString m_strText;
};
