#pragma once

class CMindMapDoc;

/// An object whose text the whole-map spelling check visits.
class ISpellCheckBase
{
public:
    ISpellCheckBase() = default;
    virtual ~ISpellCheckBase() = default;

    /// Checks the text and lets the user correct it; false when the user stopped the check.
    virtual bool CheckSpelling(CMindMapDoc* pDocument) = 0;
    /// The text is due to be checked again (the language or the options changed).
    virtual void MarkChecked() { m_bChecked = true; }
    virtual bool IsChecked() { return m_bChecked; }

protected:
    ISpellCheckBase(const ISpellCheckBase&) = default;
    ISpellCheckBase& operator=(const ISpellCheckBase&) = default;

    bool m_bChecked = true;
};
