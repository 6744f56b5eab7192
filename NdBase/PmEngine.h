#pragma once

class CNdBaseDocument;

/// The planning engine of a map document. Objects that change the schedule find it by casting
/// their object table and mark the plan out of date.
class CPmEngine
{
public:
    explicit CPmEngine(CNdBaseDocument* pDocument = nullptr);
    virtual ~CPmEngine();

    void SetNeedUpdate() { m_bNeedUpdate = true; }
    CNdBaseDocument* GetNdBaseDocument() const { return m_pDocument; }
    void SetNdBaseDocument(CNdBaseDocument* pDocument) { m_pDocument = pDocument; }

protected:
    CNdBaseDocument* m_pDocument; // not owned
    bool m_bNeedUpdate = true;
};
