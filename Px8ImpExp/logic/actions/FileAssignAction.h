#pragma once

#include "Action.h"

#include <atlcom.h>
#include <lfile.h>
#include <px8impexp_export.h>

/// Names the file the file read and write actions work on, and its mode. A player keeps the
/// current file, mode and read position in the statics, for the one thread that runs.
class PX8IMPEXP_EXPORT CFileAssignAction : public CAction
{
public:
    CFileAssignAction() = default;

    BEGIN_COM_MAP(CFileAssignAction)
    END_COM_MAP()

    static const char* _GetType() { return "FileAssignAction"; }

    CStringEx m_result;
    LONG m_mode = 0;

    static CStringEx m_CurrentFile;
    /// 0 read; 1 write, making a missing file; others write to an existing one.
    static int m_CurrentMode;
    static long m_CurrentPos;

    /// Made on first use as the empty text.
    virtual CExpression* GetExpression() { return GetSlotExpression(m_path); }
    /// A player reports the outcome into the variable Result names, as 1 or 0.
    virtual void SetResult(bool bOk);

    /// The current file opened for the current mode, at the end for writing and at the read
    /// position for reading (the start on the first open, which resets the position); 0 when
    /// it cannot be opened. The caller closes it.
    static HFILE GetFileHandle(bool bFirst);
    static void IncreaseFilePointer(long count) { m_CurrentPos += count; }

    /// The first form held the path as plain text, and a byte more at the end.
    GUID GetClassIDM7Plug() override;
    WORD GetVersionPlug() override { return 2; }
    int SaveM7Plug(CJOutStream* pStream) override;
    int LoadM7Plug(CJInStream* pStream, WORD version) override;

    bool Save(CStorage* pStorage, bool bDeep) override;
    bool Load(CStorage* pStorage) override;

protected:
    void Destroy() override
    {
        DeleteSlot(m_path);
        CAction::Destroy();
    }

private:
    ExpressionSlot m_path;
};
