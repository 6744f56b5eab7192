/*
 * Turns a task's predecessor links into one line of text, and the edited text back into changes to
 * those links. SetObject builds the text with FormatEntry and keeps the same data in m_shown;
 * OnEndEdit reads the text with ParseEntry and compares it, by task number, with a copy of that
 * map. So m_shown has to describe the cell's current task when an edit ends, because it decides
 * whether an entry adds a link or updates one, and which links go. A lag travels in units of its
 * format and becomes a time span only when it is written to a link.
 */
#include "gantt/GridCellTaskPredecessors.h"

#include "res/OutlineRes.h"
#include "tasks/DurationFormatter.h"

#include <NdBase/BaseNode.h>
#include <NdBase/NdBaseDocument.h>
#include <NdBase/TaskRelation.h>
#include <NdBase/TaskTimeInfo.h>
#include <Vault/POM.h>

#include <cctype>
#include <vector>

IMPLEMENT_DYNCREATE(CGridCellTaskPredecessors, CGridCellNdBase)

namespace {

CString TaskPredecessorsLinkText(int type)
{
    // The type is the index into both tables, so their order has to follow the LinkType values. A
    // type outside 0 to 3 yields an empty text.
    static constexpr UINT kTexts[] = {IDS_OUTLINE_LINK_FF, IDS_OUTLINE_LINK_FS, IDS_OUTLINE_LINK_SF,
                                      IDS_OUTLINE_LINK_SS};
    // The reader knows these letters only: without the string table they are written as is.
    static constexpr const char* kFallback[] = {"FF", "FS", "SF", "SS"};
    CString text;
    if (type >= 0 && type < 4 && !text.LoadString(kTexts[type]))
        text = kFallback[type];
    return text;
}

CTaskTimeInfo* TaskPredecessorsTaskOfNumber(IPlanEngine* pEngine, CPOM* pTable, int nNumber)
{
    // Numbers below 1 are turned away before the cast to unsigned, where -3 would become a huge
    // index.
    if (!pEngine || !pTable || nNumber < 1)
        return nullptr;
    const GUID id = pEngine->GetObjectIdFromIndex(static_cast<unsigned>(nNumber));
    if (IsEqualGUID(id, ID_NULL_OBJECT))
        return nullptr;
    auto* pNode = dynamic_cast<CBaseNode*>(pTable->GetObjectA(id));
    // Null stands for every failure: no such object, an object that is no node, or a node without
    // task data. Callers need to test only the result.
    return pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
}

/// The lag as the link stores it: a percent format keeps its number.
CTimeSpanTask TaskPredecessorsLagSpan(const LinkParseData& data, CTaskTimeInfo* pTask)
{
    if (data.m_nLagFormat & DF_PERCENT_GROUP)
        return CTimeSpanTask(data.m_dLag);
    const CDurationFormatter formatter;
    // The project comes from pTask, which therefore must not be null for any format outside the
    // percent group.
    return formatter.UnitsToSpan(data.m_dLag, data.m_nLagFormat, pTask->GetProject());
}

// Serves new and kept links alike. Span and format are written together because the span can be
// read only with its format: under a percent format it holds the bare number.
void TaskPredecessorsApply(CTaskRelation* pLink, const LinkParseData& data, CTaskTimeInfo* pTask)
{
    pLink->SetLinkType(static_cast<LinkType>(data.m_nLinkType));
    pLink->SetDuration(TaskPredecessorsLagSpan(data, pTask));
    pLink->SetDurationFormat(static_cast<DurationFormat>(data.m_nLagFormat));
}

} // namespace

CGridCellTaskPredecessors::CGridCellTaskPredecessors()
{
    m_bSpellingMarks = false;
}

CString CGridCellTaskPredecessors::FormatEntry(const LinkParseData& data)
{
    CString type;
    // A lag brings the type letters out even for finish-to-start, because ParseEntry takes the two
    // characters after the number as the type. Plain "7" is enough without a lag, but two days of
    // lag need "7FS+2 days".
    if (data.m_nLinkType != LT_FINISH_TO_START || data.m_dLag != 0)
        type = TaskPredecessorsLinkText(data.m_nLinkType);
    CString entry;
    if (data.m_dLag == 0) {
        entry.Format("%d%s", data.m_nTaskNumber, type.GetString());
        return entry;
    }
    CDurationFormatter formatter;
    formatter.m_bAllowPercent = true;
    const CString number = CDurationFormatter::FormatNumber(data.m_dLag, 2, true);
    CString unit = formatter.FormatUnit(data.m_dLag, data.m_nLagFormat);
    const bool bPercent = (data.m_nLagFormat & DF_PERCENT_GROUP) != 0;
    // A lag of one percent or less has no unit word of its own, yet must read back as percent.
    if (bPercent && data.m_nLagFormat != DF_NONE && unit.Find('%') < 0)
        unit += '%';
    // ParseEntry recognises a lag by its leading sign. A positive lag gets an explicit plus here,
    // while a negative one relies on the minus in the formatted number.
    if (data.m_dLag > 0)
        entry.Format(bPercent ? "%d%s+%s%s" : "%d%s+%s %s", data.m_nTaskNumber, type.GetString(),
                     number.GetString(), unit.GetString());
    else
        entry.Format("%d%s%s %s", data.m_nTaskNumber, type.GetString(), number.GetString(),
                     unit.GetString());
    return entry;
}

bool CGridCellTaskPredecessors::ParseEntry(CString entry, LinkParseData& data)
{
    // The defaults come first, so a bare "5" reads as finish-to-start without lag, and a refused
    // entry leaves -1 as its number.
    data.m_nTaskNumber = -1;
    data.m_nLinkType = LT_FINISH_TO_START;
    data.m_dLag = 0;
    data.m_nLagFormat = DF_NONE;
    entry.Trim();
    entry.MakeLower();
    // The number, then the rest of the entry whole: a lag's unit follows a blank ("5fs+2 hrs").
    const char* p = entry.GetString();
    int pos = 0;
    const int length = entry.GetLength();
    bool bNegative = false;
    if (pos < length && (p[pos] == '-' || p[pos] == '+'))
        bNegative = p[pos++] == '-';
    long long number = 0;
    int digits = 0;
    while (pos < length && std::isdigit(static_cast<unsigned char>(p[pos]))) {
        // Growth stops once the value reaches a billion, so it stays below ten billion and cannot
        // overflow, however many digits follow. The rest are still consumed, which keeps them out
        // of the suffix.
        if (number < 1000000000)
            number = number * 10 + (p[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || number > 0x7FFFFFFF)
        return false;
    const int nNumber = static_cast<int>(bNegative ? -number : number);
    // -1 is the mark for "no number" and cannot be a task. Other negative numbers pass here, but
    // TaskPredecessorsTaskOfNumber finds no task for them.
    if (nNumber == -1)
        return false;
    data.m_nTaskNumber = nNumber;
    CString suffix = entry.Mid(pos);
    suffix.TrimLeft();
    // For "5fs+2 hrs" the suffix is "fs+2 hrs": "fs" sets the type and is cut off, leaving "+2
    // hrs" for the lag below.
    if (suffix.GetLength() > 1) {
        const CString typeText = suffix.Left(2);
        static constexpr struct
        {
            const char* pszText;
            int nType;
        } kTypes[] = {{"fs", LT_FINISH_TO_START},
                      {"ff", LT_FINISH_TO_FINISH},
                      {"ss", LT_START_TO_START},
                      {"sf", LT_START_TO_FINISH}};
        for (const auto& type : kTypes) {
            if (typeText.Find(type.pszText) >= 0) {
                data.m_nLinkType = type.nType;
                break;
            }
        }
        suffix = suffix.Mid(2);
        suffix.Trim();
    }
    // The lag needs a sign and at least one character after it; otherwise it stays 0 with DF_NONE.
    // The number is parsed before the unit because ParseUnit takes it as an argument.
    if (suffix.GetLength() > 1 && (suffix[0] == '+' || suffix[0] == '-')) {
        CDurationFormatter formatter;
        formatter.m_bAllowPercent = true;
        data.m_dLag = CDurationFormatter::ParseNumber(suffix, 2);
        data.m_nLagFormat = formatter.ParseUnit(data.m_dLag, suffix);
    }
    return true;
}

void CGridCellTaskPredecessors::SetObject(CDisplayableObject* pObject)
{
    CGridCellNdBase::SetObject(pObject);
    // Emptied even when the new object has no task, so that a later edit is not compared with the
    // links of the object shown before.
    m_shown.clear();
    CString text;
    CBaseNode* pNode = GetBaseNode();
    auto* pTask = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
    auto* pEngine = pTask ? dynamic_cast<CNdBaseDocument*>(pTask->GetPOM()) : nullptr;
    if (pEngine) {
        CDurationFormatter formatter;
        formatter.m_bAllowPercent = true;
        for (CTaskRelation* pLink : pTask->GetPredecessors()) {
            CTaskTimeInfo* pPredecessor = pLink ? pLink->GetPredecessorTask() : nullptr;
            auto* pOwner =
                pPredecessor ? dynamic_cast<CBaseNode*>(pPredecessor->GetOwner()) : nullptr;
            // A link whose predecessor has no node has no number to show. It stays out of both the
            // text and m_shown, so ending an edit does not delete it.
            if (!pOwner)
                continue;
            LinkParseData data;
            data.m_nTaskNumber = static_cast<int>(pEngine->GetNodeIndex(pOwner->GetObjectId()));
            data.m_nLinkType = pLink->GetLinkType();
            // The format has to be read before the lag, since the conversion to units depends on
            // it.
            data.m_nLagFormat = pLink->GetDurationFormat();
            data.m_dLag =
                formatter.SpanToUnits(pLink->GetDuration(), data.m_nLagFormat, pTask->GetProject());
            m_shown[data.m_nTaskNumber] = data;
            if (!text.IsEmpty())
                text += ';';
            text += FormatEntry(data);
        }
    }
    // The qualified call is not virtual: it goes straight to CGridCell, past any override in
    // between. Without a task the text is empty, which also clears what the cell showed before.
    CGridCell::SetText(text);
}

void CGridCellTaskPredecessors::OnEndEdit()
{
    CBaseNode* pNode = GetBaseNode();
    auto* pTask = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
    auto* pEngine = pTask ? dynamic_cast<CNdBaseDocument*>(pTask->GetPOM()) : nullptr;
    // The grid has handed over the edited text, or the old one after Escape.
    if (m_pEditWnd && pEngine) {
        CPOM* pTable = pTask->GetPOM();
        // Every shown link starts as a candidate for deletion, and each entry read strikes its
        // number off. With "2;5SS" shown and "2;7" entered, 2 is set again, 7 is added and 5 is
        // left over to be deleted. An entry that cannot be read strikes nothing off.
        std::map<int, LinkParseData> removed = m_shown;
        CString text = GetText();
        text.Trim();
        int start = 0;
        // Tokenize sets start to -1 when no token is left, so the test comes after each call.
        // Empty pieces, as in "2;;5", are passed over.
        for (CString part = text.Tokenize(";", start); start >= 0;
             part = text.Tokenize(";", start)) {
            LinkParseData data;
            if (!ParseEntry(part, data))
                continue;
            CTaskTimeInfo* pPredecessor =
                TaskPredecessorsTaskOfNumber(pEngine, pTable, data.m_nTaskNumber);
            const auto it = removed.find(data.m_nTaskNumber);
            // A number struck off earlier is no longer found, so a second entry for it takes this
            // path too and has to pass the validation.
            if (it == removed.end()) {
                if (!pPredecessor)
                    continue;
                const unsigned long code = pEngine->ValidateTaskRelation(pPredecessor, pTask);
                if (code != TRE_VALID) {
                    // A refused link is reported and dropped, and the remaining entries are still
                    // handled.
                    AfxMessageBox(pEngine->GetErrorDescription(code), MB_OK | MB_ICONEXCLAMATION);
                    continue;
                }
                if (CTaskRelation* pLink = pTask->AddPredecessorTask(
                        pPredecessor, static_cast<LinkType>(data.m_nLinkType)))
                    TaskPredecessorsApply(pLink, data, pTask);
            } else {
                removed.erase(it);
                // The map holds numbers, not link pointers, so the link is looked up again through
                // its predecessor.
                CTaskRelation* pLink =
                    pPredecessor ? pTask->GetTaskRelation(pPredecessor->GetObjectId()) : nullptr;
                if (pLink)
                    TaskPredecessorsApply(pLink, data, pTask);
            }
        }
        // Runs after the whole text has been read, as only then is it known which numbers are
        // missing from it.
        for (const auto& [nNumber, data] : removed) {
            CTaskTimeInfo* pPredecessor = TaskPredecessorsTaskOfNumber(pEngine, pTable, nNumber);
            if (CTaskRelation* pLink =
                    pPredecessor ? pTask->GetTaskRelation(pPredecessor->GetObjectId()) : nullptr)
                pLink->Delete();
        }
    }
    FinishValueEdit(IDS_OUTLINE_PREDECESSOR_CHANGED);
}

bool CGridCellTaskPredecessors::ClearValue()
{
    CBaseNode* pNode = GetBaseNode();
    auto* pTask = pNode ? dynamic_cast<CTaskTimeInfo*>(pNode->GetTimeInfo()) : nullptr;
    // With nothing to clear the method ends here, so no undo step is saved.
    if (!pTask || pTask->GetPredecessors().empty())
        return false;
    pTask->SetDirty();
    // Each link leaves the list as it is deleted.
    const std::vector<CTaskRelation*> links(pTask->GetPredecessors().begin(),
                                            pTask->GetPredecessors().end());
    for (CTaskRelation* pLink : links)
        pLink->Delete();
    pTask->GetPredecessors().clear();
    // One undo step covers all the links deleted above.
    return SaveUndoStep(IDS_OUTLINE_PREDECESSOR_CHANGED);
}
