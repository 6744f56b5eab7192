/*
 * Exchanges maps with Microsoft Project by driving the application through COM automation, with
 * Project XML as the form in between. Import has the application open the user's file and save it
 * as XML in the temporary folder, which CXMLMapImport then reads. Export writes the XML first and
 * has the application open it and save it in its own format. Connect must succeed before any other
 * call to the application, and m_bStarted records whether Disconnect may quit it. Failed calls
 * leave Call as _com_error exceptions.
 */
#include "tasks/MSProject.h"

#include "document/MindMapDoc.h"
#include "exchange/XMLExport.h"
#include "exchange/XMLImport.h"
#include "exchange/XMLMapImport.h"
#include "res/TasksRes.h"

#include <Tools/ProgressHandler.h>

#include <afxwin.h>
#include <comdef.h>
#include <comutil.h>
#include <msproject.h>
#include <ole2.h>
#include <winreg.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Anything but a string, or a null one, gives empty text instead of an error.
CString MSProjectText(const CComVariant& value)
{
    if (value.vt != VT_BSTR || !value.bstrVal)
        return CString();
    return CString(static_cast<const char*>(_bstr_t(value.bstrVal)));
}

// Never returns null: a value without an object raises E_NOINTERFACE, so callers can use the
// result at once. The result holds its own reference and outlives the variant.
CComPtr<IDispatch> MSProjectObject(const CComVariant& value)
{
    CComPtr<IDispatch> pObject;
    if (value.vt == VT_DISPATCH && value.pdispVal)
        pObject = value.pdispVal;
    else if (value.vt == VT_UNKNOWN && value.punkVal)
        value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pObject.p));
    if (!pObject)
        _com_issue_error(E_NOINTERFACE);
    return pObject;
}

// The type is set by hand so that the application receives exactly VT_I4; MSProjectShort does the
// same for VT_I2.
CComVariant MSProjectInt(LONG value)
{
    CComVariant v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

CComVariant MSProjectShort(SHORT value)
{
    CComVariant v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

void MSProjectActivateMainWindow()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SetForegroundWindow();
}

} // namespace

CMSProject::CMSProject() = default;

CMSProject::~CMSProject() = default;

// The automation convention for an optional argument left out: it holds the place, so the
// arguments after it keep their positions.
CComVariant CMSProject::Omitted()
{
    CComVariant v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
}

CComVariant CMSProject::Call(IDispatch* pObject, DISPID id, WORD flags,
                             std::vector<CComVariant> args)
{
    if (!pObject)
        _com_issue_error(E_POINTER);
    // Callers list arguments in reading order, but Invoke wants the last one first: {path, -1, 0}
    // goes out as 0, -1, path. The vector is a copy, so the caller's own is not turned round.
    std::reverse(args.begin(), args.end());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()),
                      0};
    // Automation requires the new value of a property to be passed as an argument named
    // DISPID_PROPERTYPUT.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    CComVariant result;
    EXCEPINFO info{};
    const HRESULT hr =
        pObject->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, nullptr);
    // The caller of Invoke owns these strings, so they are freed before an error can be raised;
    // those not filled in are null, which SysFreeString accepts.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // When the application itself raised the error, its own code says more than the general
    // DISP_E_EXCEPTION, provided it is a failure code.
    if (FAILED(hr))
        _com_issue_error(hr == DISP_E_EXCEPTION && FAILED(info.scode) ? info.scode : hr);
    return result;
}

int CMSProject::GetInstalledVersion()
{
    char value[256] = {};
    LONG size = sizeof value;
    if (RegQueryValue(HKEY_CLASSES_ROOT, "MSProject.Application\\CurVer", value, &size)
        != ERROR_SUCCESS)
        return -1;
    CString version(value);
    // Two characters cover versions of one and two digits: "MSProject.Application.9" gives ".9"
    // and then 9, one ending in ".12" gives 12. No entry gives -1.
    version = version.Right(2);
    version.Remove('.');
    if (version.IsEmpty())
        return -1;
    return atoi(version);
}

bool CMSProject::Connect()
{
    CLSID clsid{};
    CComPtr<IUnknown> pUnknown;
    // A running application is used if there is one; only otherwise is a new one started, and
    // m_bStarted set. An unknown class leaves pUnknown empty and ends in the message below.
    if (SUCCEEDED(CLSIDFromProgID(_bstr_t("Msproject.Application"), &clsid))
        && FAILED(GetActiveObject(clsid, nullptr, &pUnknown))) {
        m_bStarted = true;
        if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                       reinterpret_cast<void**>(&pUnknown.p)))
            && FAILED(OleRun(pUnknown)))
            return false;
    }
    if (pUnknown)
        pUnknown->QueryInterface(IID__MSProject, reinterpret_cast<void**>(&m_pApplication.p));
    if (!m_pApplication) {
        m_bReported = true;
        AfxMessageBox(IDS_MSPROJECT_NOT_OPENED, MB_ICONERROR);
        return false;
    }
    return true;
}

void CMSProject::Disconnect()
{
    // An application that was already running belongs to the user and is not quit.
    if (!m_bStarted || !m_pApplication)
        return;
    Call(m_pApplication, platform::kProjectIdQuit, DISPATCH_METHOD, {MSProjectShort(2)});
}

// Compares the full name of each open project with the path, ignoring case; other spellings of the
// same path do not match.
bool CMSProject::IsProjectOpen(const CString& path)
{
    CComPtr<IDispatch> pProjects =
        MSProjectObject(Call(m_pApplication, platform::kProjectIdProjects, DISPATCH_PROPERTYGET));
    CComVariant enumerator = Call(pProjects, DISPID_NEWENUM, DISPATCH_PROPERTYGET);
    CComPtr<IEnumVARIANT> pEnum;
    if (enumerator.vt != VT_UNKNOWN && enumerator.vt != VT_DISPATCH)
        _com_issue_error(E_NOINTERFACE);
    // Reading punkVal serves both types, since IDispatch derives from IUnknown and the two
    // pointers share their place in the variant.
    if (FAILED(enumerator.punkVal->QueryInterface(IID_IEnumVARIANT,
                                                  reinterpret_cast<void**>(&pEnum.p))))
        _com_issue_error(E_NOINTERFACE);
    CComVariant item;
    ULONG fetched = 0;
    while (pEnum->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        CComPtr<IDispatch> pProject;
        CComPtr<IDispatch> pItem = MSProjectObject(item);
        // Next overwrites the variant without releasing its content, so it is cleared on each
        // round; pItem keeps the object alive.
        item.Clear();
        if (FAILED(pItem->QueryInterface(IID__IProjectDoc, reinterpret_cast<void**>(&pProject.p))))
            continue;
        const CString name =
            MSProjectText(Call(pProject, platform::kProjectIdFullName, DISPATCH_PROPERTYGET));
        if (name.CompareNoCase(path) == 0)
            return true;
    }
    return false;
}

CString CMSProject::ImportXmlPath(const CString& path)
{
    char folder[MAX_PATH] = {};
    GetTempPath(MAX_PATH, folder);
    CString xmlPath(folder);
    if (!xmlPath.IsEmpty() && xmlPath.Right(1) != "/" && xmlPath.Right(1) != "\\")
        xmlPath += "/";
    // Only the bare title is kept: "docs/Plan.mpp" leads to "Plan.xml" in the temporary folder. A
    // dot in first place does not count as the start of an extension.
    CString title = path.Mid(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
    const int dot = title.ReverseFind('.');
    if (dot > 0)
        title = title.Left(dot);
    // A Project XML file picked from the temporary folder would be the copy itself, which the
    // import deletes: the person's file must stay.
    CString candidate = xmlPath + title + ".xml";
    std::error_code error;
    // Files are compared, not spellings. A candidate that does not exist gives false through the
    // error overload and ends the search; if "Plan.xml" is the source itself, "Plan~1.xml" is
    // tried next.
    for (int n = 1; std::filesystem::equivalent(candidate.GetString(), path.GetString(), error);
         ++n)
        candidate.Format("%s%s~%d.xml", xmlPath.GetString(), title.GetString(), n);
    return candidate;
}

CComPtr<IDispatch> CMSProject::ProjectPane()
{
    CComPtr<IDispatch> pWindow =
        MSProjectObject(Call(m_pApplication, platform::kProjectIdWindow, DISPATCH_PROPERTYGET));
    return MSProjectObject(Call(pWindow, platform::kProjectIdWindowPane, DISPATCH_PROPERTYGET));
}

CString CMSProject::ExportFileName(const CString& mapTitle)
{
    CString name = mapTitle;
    // The title marks unsaved changes with a star, which is no part of the name.
    name.TrimRight('*');
    // The star must be gone by now, or ".ndp*" would not match. "Plan.ndp*" becomes "Plan.xml",
    // while "Notes.v2" keeps its dot and becomes "Notes.v2.xml".
    const int dot = name.ReverseFind('.');
    if (dot > 0
        && (name.Mid(dot).CompareNoCase(".ndp") == 0 || name.Mid(dot).CompareNoCase(".ndt") == 0))
        name = name.Left(dot);
    // A title may hold what a file name cannot.
    name.Replace('/', '_');
    name.Trim();
    // With nothing left of the title the result is empty, not a bare ".xml".
    return name.IsEmpty() ? CString() : name + ".xml";
}

// Returns the fault as text, or empty text when there is nothing to object to. Only the first 64
// bytes decide whether the file is taken for XML.
CString CMSProject::CheckImportFile(const CString& path)
{
    const CString name = path.Mid(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
    FILE* pFile = std::fopen(path.GetString(), "rb");
    if (!pFile)
        return "\"" + name + "\" cannot be read: " + std::strerror(errno) + ".";
    unsigned char head[64] = {};
    const size_t size = std::fread(head, 1, sizeof head, pFile);
    std::fclose(pFile);
    size_t at = 0;
    if (size >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        at = 3;
    // A UTF-16 byte order mark sends the file straight to the XML check, as the byte-wise search
    // for "<" does not fit two-byte characters.
    const bool bWide =
        size >= 2 && ((head[0] == 0xFF && head[1] == 0xFE) || (head[0] == 0xFE && head[1] == 0xFF));
    while (at < size && std::isspace(head[at]))
        ++at;
    // What is not XML is the application's to read (its own formats).
    if (!bWide && (at == size || head[at] != '<'))
        return CString();
    return CXMLImport::CheckXmlFile(path, "Project", "Project XML");
}

int CMSProject::Import(CMindMapDoc& document, const CString& path, CProgressHandler* pProgress)
{
    const CString xmlPath = ImportXmlPath(path);
    // Without the application every later call would go through a missing interface: stop
    // here, with one message.
    if (!Connect()) {
        if (!m_bReported)
            AfxMessageBox(IDS_MSPROJECT_IMPORT_FAILED, MB_ICONERROR);
        return 0;
    }
    // The application refuses a damaged or foreign file without saying why: the person learns
    // it here, with the file's name, instead of a failure put down to the application.
    if (const CString fault = CheckImportFile(path); !fault.IsEmpty()) {
        m_bReported = true;
        Disconnect();
        AfxMessageBox("Import from Microsoft Project failed: " + fault, MB_ICONERROR);
        return 0;
    }
    // Asked before the file is opened, since afterwards the answer would no longer show whether
    // the user had it open.
    const bool bWasOpen = IsProjectOpen(path);
    Call(m_pApplication, platform::kProjectIdPrepare, DISPATCH_METHOD,
         {Omitted(), Omitted(), Omitted(), Omitted()});
    CComPtr<IDispatch> pPane = ProjectPane();

    // Arguments count by position, sixteen in all: an insertion or removal shifts every later one.
    // Export builds the same call but names the XML format in tenth place, which is omitted here.
    std::vector<CComVariant> open = {CComVariant(path.GetString()), MSProjectInt(-1),
                                     MSProjectInt(0)};
    open.insert(open.end(), 8, Omitted());
    open.push_back(MSProjectShort(0));
    open.insert(open.end(), 4, Omitted());
    CComVariant result = Call(m_pApplication, platform::kProjectIdFileOpen, DISPATCH_METHOD, open);
    m_bResult = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    Call(pPane, platform::kProjectIdRefresh, DISPATCH_METHOD);

    // A copy left from an earlier import must go first, or it would be read in place of this one
    // if the save wrote nothing.
    DeleteFile(xmlPath);
    std::vector<CComVariant> save = {CComVariant(xmlPath.GetString()), MSProjectShort(0)};
    save.insert(save.end(), 4, MSProjectInt(0));
    save.insert(save.end(), 3, CComVariant(""));
    save.push_back(CComVariant("MSProject.XML"));
    save.insert(save.end(), 9, Omitted());
    result = Call(m_pApplication, platform::kProjectIdFileSaveAs, DISPATCH_METHOD, save);
    m_bResult = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;

    // A project the user already had open stays open; only one opened here is closed. The close
    // call belongs to another interface, hence the query.
    if (!bWasOpen) {
        CComPtr<IDispatch> pClose;
        if (FAILED(m_pApplication->QueryInterface(IID__EProjectApp2,
                                                  reinterpret_cast<void**>(&pClose.p))))
            _com_issue_error(E_NOINTERFACE);
        Call(pClose, platform::kProjectIdFileClose, DISPATCH_METHOD, {MSProjectInt(0), Omitted()});
    }
    // From here on only the XML copy is needed, so the application can go before the map is read.
    Disconnect();
    int nResult = 0;
    try {
        nResult = CXMLMapImport::Import(document, xmlPath, "*", pProgress);
    } catch (const CProgressHandler::XCancel&) {
        DeleteFile(xmlPath);
        throw;
    }
    DeleteFile(xmlPath);
    MSProjectActivateMainWindow();
    return nResult;
}

bool CMSProject::Export(CMindMapDoc& document, const CString& path, const CString& xmlPath,
                        const CString& sheet)
{
    {
        CXMLExport writer(&document);
        if (!writer.ExportDocument(xmlPath, sheet))
            return false;
    }
    if (!Connect())
        return false;
    Call(m_pApplication, platform::kProjectIdAlerts, DISPATCH_PROPERTYPUT, {MSProjectInt(3)});
    CComVariant visible;
    // VARIANT_TRUE is -1, not 1, so type and value are set explicitly.
    visible.vt = VT_BOOL;
    visible.boolVal = VARIANT_TRUE;
    Call(m_pApplication, platform::kProjectIdVisible, DISPATCH_PROPERTYPUT, {visible});
    Call(m_pApplication, platform::kProjectIdPrepare, DISPATCH_METHOD,
         {Omitted(), Omitted(), Omitted(), Omitted()});
    CComPtr<IDispatch> pPane = ProjectPane();

    std::vector<CComVariant> open = {CComVariant(xmlPath.GetString()), MSProjectInt(0),
                                     MSProjectInt(0)};
    open.insert(open.end(), 6, Omitted());
    open.push_back(CComVariant("MSProject.XML"));
    open.push_back(CComVariant(""));
    open.push_back(MSProjectShort(0));
    open.insert(open.end(), 4, Omitted());
    CComVariant result = Call(m_pApplication, platform::kProjectIdFileOpen, DISPATCH_METHOD, open);
    m_bResult = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;

    std::vector<CComVariant> save = {CComVariant(path.GetString()), MSProjectShort(0)};
    save.insert(save.end(), 4, MSProjectInt(0));
    save.insert(save.end(), 3, CComVariant(""));
    save.push_back(CComVariant("MSProject.MPP"));
    save.insert(save.end(), 9, Omitted());
    result = Call(m_pApplication, platform::kProjectIdFileSaveAs, DISPATCH_METHOD, save);
    // The save's answer replaces that of the open; anything but a true VT_BOOL counts as false.
    m_bResult = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    Call(pPane, platform::kProjectIdRefresh, DISPATCH_METHOD);
    MSProjectActivateMainWindow();
    // True means that the steps ran without a COM error; how the save went is in m_bResult. The
    // application stays open and visible with the project, so there is no Disconnect, and the XML
    // file is left in place.
    return true;
}
