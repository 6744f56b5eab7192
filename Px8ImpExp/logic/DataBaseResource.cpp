/*
 * Connects a page to an ODBC data source and copies the current row into the page's variables.
 * Prepare resolves the bindings, may connect and may select the main table; after that SQLExecute
 * and MoveTo position the cursor and have Fetch copy the row. Both connect on demand, and m_bOpen
 * records the connection, so Open and Close can be repeated. Bindings have to be resolved before a
 * row arrives, since Fetch passes over those without a variable. The settings are stored in two
 * forms, as a stream record and as named storage values.
 */
#include "DataBaseResource.h"

#include "VarTemplate.h"

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStream.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStream.h>
#include <Px8ImpExp/JOutStreamWrapper.h>
#include <Px8ImpExp/Page.h>
#include <Vault/Storage.h>

#include <afxstr.h>
#include <fileapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// {9DB28210-ED45-11D0-A0CD-080009AB3411}
const GUID CLSID_DataBaseResourcePlug = {
    0x9DB28210, 0xED45, 0x11D0, {0xA0, 0xCD, 0x08, 0x00, 0x09, 0xAB, 0x34, 0x11}};

// Bytes for one text column with its terminator, so at most 31999 characters of a value reach a
// variable.
constexpr SQLLEN kDataBaseResourceTextSize = 32000;

} // namespace

GUID CDataBaseResource::GetClassIDM7Plug()
{
    return CLSID_DataBaseResourcePlug;
}

void CDataBaseResource::Destroy()
{
    m_bindings.UnBindAll();
    Close();
    CAction::Destroy();
}

void CDataBaseResource::FinalRelease()
{
    m_bindings.UnBindAll();
    Close();
}

int CDataBaseResource::Prepare(CPage* pPage, CPx8View* pView)
{
    CAction::Prepare(pPage, pView);
    if (m_dsnType == 1)
        m_dsn = AdjustPath(m_dsn.c_str());
    // Has to come before the selection below, because SQLExecute ends in Fetch, which would find
    // no variables to fill.
    m_bindings.BindAll(pPage);
    // Selecting needs a connection, so m_bInitSelectAll overrides m_bInitOnUse: with both true it
    // connects here, and only with m_bInitOnUse alone is connecting left to the first SQLExecute
    // or MoveTo.
    if (!m_bInitOnUse || m_bInitSelectAll) {
        if (!Open())
            return 0;
        if (m_bInitSelectAll)
            SQLExecute(("SELECT * FROM `" + std::string(m_mainTable.c_str()) + "`").c_str());
    }
    return 1;
}

int CDataBaseResource::UnPrepare(CPage*, CPx8View*)
{
    m_bindings.UnBindAll();
    Close();
    return 1;
}

bool CDataBaseResource::Open()
{
    if (m_bOpen)
        return true;
    std::string connection;
    if (m_dsnType == 0) {
        connection = "DSN=" + std::string(m_dsn.c_str());
    } else {
        char full[MAX_PATH] = {};
        // For a path that does not fit, the returned length is the size needed, larger than
        // MAX_PATH, and 0 means failure; either way the connection string becomes "FILEDSN=" with
        // no file.
        const DWORD length = GetFullPathNameA(m_dsn.c_str(), MAX_PATH, full, nullptr);
        connection = "FILEDSN=" + std::string(length > 0 && length < MAX_PATH ? full : "");
    }
    if (m_database.IsSuccess(m_database.DriverConnect(nullptr, connection.c_str(), nullptr, 1)))
        m_bOpen = true;
    return m_bOpen;
}

bool CDataBaseResource::Close()
{
    if (m_bOpen) {
        // The statement goes first: SQLDisconnect drops a connection's statements, and the handle
        // kept here would be stale afterwards.
        m_statement.FreeHandle();
        m_database.Disconnect();
        m_bOpen = false;
    }
    return true;
}

CStringEx CDataBaseResource::ParseSQL(const char* pszText)
{
    std::string result;
    bool bInside = false;
    for (const char* p = pszText ? pszText : ""; *p; ++p) {
        if (*p == '\'') {
            bInside = !bInside;
            result += *p;
        } else if (!bInside) {
            result += *p;
        } else if (*p == '/' && (p[1] == '*' || p[1] == '?')) {
            // Steps over the slash, so the character after it is written as it is and not examined
            // again as a wildcard.
            result += *++p;
        } else if (*p == '*') {
            result += '%';
        } else if (*p == '?') {
            result += '_';
        } else {
            result += *p;
        }
    }
    return result.c_str();
}

void CDataBaseResource::SQLExecute(const char* pszText)
{
    if (!Open())
        return;
    // The earlier result set goes with its statement. The cursor type has to be set before
    // execution, and a static cursor can scroll, which MoveTo needs for first, previous and last.
    m_statement.FreeHandle();
    m_statement.SetStmtAttr(SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC),
                            0);
    const CStringEx text = ParseSQL(pszText);
    if (!m_statement.IsSuccess(m_statement.ExecDirect(text.c_str())))
        return;
    m_statement.GetRowCount();
    SQLULEN rows = 0;
    SQLUSMALLINT status[1] = {};
    if (m_statement.IsSuccess(m_statement.ExtendedFetch(SQL_FETCH_NEXT, 1, &rows, status)))
        Fetch();
}

void CDataBaseResource::MoveTo(int move)
{
    if (!Open())
        return;
    SQLUSMALLINT orientation = static_cast<SQLUSMALLINT>(move);
    // The enum's numbers are not ODBC's: kMoveNext is 2, which ODBC reads as SQL_FETCH_FIRST, so
    // each move is translated. Other values go through as ODBC orientations.
    switch (move) {
    case kMoveFirst:
        orientation = SQL_FETCH_FIRST;
        break;
    case kMovePrevious:
        orientation = SQL_FETCH_PRIOR;
        break;
    case kMoveNext:
        orientation = SQL_FETCH_NEXT;
        break;
    case kMoveLast:
        orientation = SQL_FETCH_LAST;
        break;
    default:
        break;
    }
    SQLULEN rows = 0;
    SQLUSMALLINT status[1] = {};
    const SQLRETURN result = m_statement.ExtendedFetch(orientation, 1, &rows, status);
    if (result == SQL_SUCCESS) {
        Fetch();
    } else if (result == SQL_NO_DATA && (move == kMovePrevious || move == kMoveNext)) {
        // Past either end the cursor comes back to the row at that end.
        const SQLUSMALLINT end = move == kMovePrevious ? SQL_FETCH_FIRST : SQL_FETCH_LAST;
        if (m_statement.IsSuccess(m_statement.ExtendedFetch(end, 1, &rows, status)))
            Fetch();
    }
}

// Reads each bound column in the C type that suits its variable. The buffers start at zero or
// empty, so a read that stores nothing gives the variable that value instead of leaving the last
// row's.
bool CDataBaseResource::Fetch()
{
    for (CBinding* pBinding = m_bindings.GetHead(); pBinding; pBinding = pBinding->m_pNext) {
        const int column = m_statement.FindColumn(pBinding->m_column.c_str());
        CVariable* pVariable = pBinding->m_pVariable;
        // A negative column or a variable the page did not have skips this binding only; the
        // others are still filled.
        if (column < 0 || !pVariable)
            continue;
        const auto number = static_cast<SQLUSMALLINT>(column);
        switch (pVariable->GetVarId()) {
        case CVariable::kInteger: {
            SQLINTEGER value = 0;
            m_statement.GetData(number, SQL_C_SLONG, &value, sizeof value, nullptr);
            if (auto* p = dynamic_cast<CVarTemplate<long>*>(pVariable))
                p->SetValue(value);
            break;
        }
        case CVariable::kFloat: {
            double value = 0;
            m_statement.GetData(number, SQL_C_DOUBLE, &value, sizeof value, nullptr);
            if (auto* p = dynamic_cast<CVarTemplate<double>*>(pVariable))
                p->SetValue(value);
            break;
        }
        case CVariable::kString: {
            std::vector<char> text(kDataBaseResourceTextSize, 0);
            m_statement.GetData(number, SQL_C_CHAR, text.data(), kDataBaseResourceTextSize,
                                nullptr);
            text.back() = 0;
            if (auto* p = dynamic_cast<CVarTemplate<CStringEx>*>(pVariable))
                p->SetValue(CStringEx(text.data()));
            break;
        }
        // CBoolVariable is an integer variable underneath, so the bit goes in through the long
        // template.
        case CVariable::kBool: {
            unsigned char value = 0;
            m_statement.GetData(number, SQL_C_BIT, &value, sizeof value, nullptr);
            if (auto* p = dynamic_cast<CVarTemplate<long>*>(pVariable))
                p->SetValue(static_cast<long>(value));
            break;
        }
        default:
            break;
        }
    }
    return true;
}

int CDataBaseResource::SaveM7Plug(CJOutStream* pStream)
{
    try {
        CJOutStreamWrapper out(pStream);
        // Order and widths are the record's layout and must match LoadM7Plug: text, two bytes, one
        // byte, one byte, text, then the bindings.
        out << m_dsn << static_cast<unsigned short>(m_dsnType)
            << static_cast<unsigned char>(m_bInitOnUse ? 1 : 0)
            << static_cast<unsigned char>(m_bInitSelectAll ? 1 : 0) << m_mainTable;
        m_bindings.WriteRecord(out);
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

int CDataBaseResource::LoadM7Plug(CJInStream* pStream, WORD)
{
    try {
        CJInStreamWrapper in(pStream);
        // Temporaries have the record's widths, which the int and bool members need not have. A
        // header that breaks off leaves type, flags and bindings as they were.
        unsigned short dsnType = 0;
        unsigned char initOnUse = 0;
        unsigned char initSelectAll = 0;
        in >> m_dsn >> dsnType >> initOnUse >> initSelectAll >> m_mainTable;
        m_dsnType = dsnType;
        m_bInitOnUse = initOnUse != 0;
        m_bInitSelectAll = initSelectAll != 0;
        // ReadRecord appends, so the old bindings have to go first.
        m_bindings.DeleteAll();
        m_bindings.ReadRecord(in);
        if (m_dsnType == 1)
            m_dsn = AdjustPath(m_dsn.c_str());
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}

bool CDataBaseResource::Save(CStorage* pStorage, bool bDeep)
{
    if (!CAction::Save(pStorage, bDeep))
        return false;
    pStorage->Save("DSN", m_dsn.c_str());
    pStorage->Save("DSNType", static_cast<LONG>(m_dsnType));
    pStorage->Save("InitOnUse", m_bInitOnUse);
    pStorage->Save("InitSelectAll", m_bInitSelectAll);
    pStorage->Save("MainTable", m_mainTable.c_str());
    int i = 0;
    // Long enough for "B_Column", ten digits and the terminator, 19 characters.
    char name[32];
    // Numbered from 0 without gaps, since Load stops at the first missing table name; the second
    // binding is B_Table1, B_Column1 and B_Var1.
    for (CBinding* pBinding = m_bindings.GetHead(); pBinding; pBinding = pBinding->m_pNext, ++i) {
        std::snprintf(name, sizeof name, "B_Table%i", i);
        pStorage->Save(name, pBinding->m_table.c_str());
        std::snprintf(name, sizeof name, "B_Column%i", i);
        pStorage->Save(name, pBinding->m_column.c_str());
        std::snprintf(name, sizeof name, "B_Var%i", i);
        pStorage->Save(name, pBinding->m_variableName.c_str());
    }
    return true;
}

bool CDataBaseResource::Load(CStorage* pStorage)
{
    if (!CAction::Load(pStorage))
        return false;
    CString text;
    if (pStorage->Load("DSN", text))
        m_dsn = text.GetString();
    LONG dsnType = 0;
    if (pStorage->Load("DSNType", dsnType))
        m_dsnType = dsnType;
    pStorage->Load("InitOnUse", m_bInitOnUse);
    pStorage->Load("InitSelectAll", m_bInitSelectAll);
    if (pStorage->Load("MainTable", text))
        m_mainTable = text.GetString();
    // Only a missing table name ends the bindings: an empty one was saved as such.
    m_bindings.DeleteAll();
    char name[32];
    for (int i = 0;; ++i) {
        std::snprintf(name, sizeof name, "B_Table%i", i);
        CString table;
        if (!pStorage->Load(name, table))
            break;
        auto* pBinding = new CBinding;
        pBinding->m_table = table.GetString();
        std::snprintf(name, sizeof name, "B_Column%i", i);
        // A missing column or variable name leaves that text empty but keeps the binding.
        if (pStorage->Load(name, text))
            pBinding->m_column = text.GetString();
        std::snprintf(name, sizeof name, "B_Var%i", i);
        if (pStorage->Load(name, text))
            pBinding->m_variableName = text.GetString();
        m_bindings.AddLast(pBinding);
    }
    return true;
}
