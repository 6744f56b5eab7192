#pragma once

#include <Vault/PersistentObject.h>

#include <afxstr.h>

#include <cstdint>

class CArchive;

/// The descriptive information of a map: title, author, revision, times and print footer.
/// Stored among the map document's own properties. A time of 0 means "not set".
class CSummaryInfo : public virtual CPersistentObject
{
public:
    CSummaryInfo();
    ~CSummaryInfo() override;

    /// The values of a new map: now as created and accessed time, this user as author, the
    /// options' footer; everything else empty.
    virtual void ResetSummary();

    virtual CString GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& value) { Set(m_strTitle, value); }
    virtual CString GetSubject() const { return m_strSubject; }
    virtual void SetSubject(const CString& value) { Set(m_strSubject, value); }
    virtual CString GetAuthor() const { return m_strAuthor; }
    virtual void SetAuthor(const CString& value) { Set(m_strAuthor, value); }
    virtual CString GetKeywords() const { return m_strKeywords; }
    virtual void SetKeywords(const CString& value) { Set(m_strKeywords, value); }
    virtual CString GetComments() const { return m_strComments; }
    virtual void SetComments(const CString& value) { Set(m_strComments, value); }
    virtual CString GetRevisionNumber() const { return m_strRevisionNumber; }
    virtual void SetRevisionNumber(const CString& value) { Set(m_strRevisionNumber, value); }
    virtual CString GetLastAuthor() const { return m_strLastAuthor; }
    virtual void SetLastAuthor(const CString& value) { Set(m_strLastAuthor, value); }
    virtual CString GetAppName() const { return m_strAppName; }
    virtual void SetAppName(const CString& value) { Set(m_strAppName, value); }
    /// False when the time is not set.
    virtual bool GetCreatedTime(int64_t& time) const { return Get(m_nCreatedTime, time); }
    virtual void SetCreatedTime(int64_t time) { Set(m_nCreatedTime, time); }
    virtual bool GetLastSaveTime(int64_t& time) const { return Get(m_nLastSaveTime, time); }
    virtual void SetLastSaveTime(int64_t time) { Set(m_nLastSaveTime, time); }
    virtual bool GetLastPrintedTime(int64_t& time) const { return Get(m_nLastPrintedTime, time); }
    virtual void SetLastPrintedTime(int64_t time) { Set(m_nLastPrintedTime, time); }
    virtual bool GetAccessedTime(int64_t& time) const { return Get(m_nAccessedTime, time); }
    virtual void SetAccessedTime(int64_t time) { Set(m_nAccessedTime, time); }
    /// Counts the time since the last call in first; always true.
    virtual bool GetEditTime(int64_t& seconds);
    virtual void SetEditTime(int64_t seconds) { Set(m_nEditTime, seconds); }
    virtual CString GetPrintFooterFont() const { return m_strFooterFont; }
    /// The footer settings never mark the map changed.
    virtual void SetPrintFooterFont(const CString& value) { m_strFooterFont = value; }
    virtual void SetPrintFooterAlignment(int nAlignment) { m_nFooterAlignment = nAlignment; }
    virtual int GetPrintFooterAlignment() const { return m_nFooterAlignment; }
    virtual CString GetPrintFooterFormatString() const { return m_strFooterFormat; }
    virtual void SetPrintFooterFormatString(const CString& value) { m_strFooterFormat = value; }
    virtual CString GetManager() const { return m_strManager; }
    virtual void SetManager(const CString& value) { Set(m_strManager, value); }
    virtual CString GetCategory() const { return m_strCategory; }
    virtual void SetCategory(const CString& value) { Set(m_strCategory, value); }
    virtual CString GetCompany() const { return m_strCompany; }
    virtual void SetCompany(const CString& value) { Set(m_strCompany, value); }
    /// Stamps the access time when a document is read, and the save time, the next revision,
    /// the last author and the editing time when it is written. Archives of no document are
    /// left alone.
    virtual void OnSerialize(CArchive& ar);

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

    /// Seconds since 1970; tests move it.
    static int64_t Now();
    static void SetClockForTesting(int64_t (*pClock)());

private:
    void Set(CString& member, const CString& value);
    void Set(int64_t& member, int64_t value);
    static bool Get(int64_t member, int64_t& time);

    CString m_strTitle;
    CString m_strSubject;
    CString m_strAuthor;
    CString m_strKeywords;
    CString m_strComments;
    CString m_strRevisionNumber;
    CString m_strLastAuthor;
    CString m_strAppName;
    int64_t m_nCreatedTime = 0;
    int64_t m_nLastSaveTime = 0;
    int64_t m_nLastPrintedTime = 0;
    int64_t m_nEditTime = 0;
    int64_t m_nAccessedTime = 0;
    CString m_strManager;
    CString m_strCategory;
    CString m_strCompany;
    int64_t m_nEditingStart = 0;
    CString m_strFooterFont;
    CString m_strFooterFormat;
    int m_nFooterAlignment = 2;
};
