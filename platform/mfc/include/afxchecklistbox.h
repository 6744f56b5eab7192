#pragma once

#pragma GCC visibility push(default)

// A list box with a check box beside each entry, kept apart from the plain controls so that
// only the code that uses it depends on it.

#include "afxctrls.h"

#include <memory>
#include <vector>

#ifndef CLBN_CHKCHANGE
#define CLBN_CHKCHANGE 40
#endif

/// A list box with a check box beside each entry, for LBS_OWNERDRAWFIXED | LBS_HASSTRINGS
/// (sorted or not). A click on the box or the space bar toggles the entry and tells the
/// parent with CLBN_CHKCHANGE. The item data callers set stays theirs: the entry's state is
/// kept beside it.
class CCheckListBox : public CListBox
{
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox();
    ~CCheckListBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    /// 0 clear, 1 checked; nothing for an index out of range.
    void SetCheck(int nIndex, int nCheck);
    /// 0 for an index out of range.
    int GetCheck(int nIndex);
    /// The width of the box at the entry's left, where a click toggles it.
    int GetCheckAreaWidth() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Entry
    {
        int nCheck = 0;
        DWORD_PTR data = 0;
    };
    Entry* EntryAt(int nIndex);
    void Toggle(int nIndex);

    std::vector<std::unique_ptr<Entry>> m_entries;
};

#pragma GCC visibility pop
