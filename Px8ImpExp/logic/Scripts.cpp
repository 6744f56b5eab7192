/*
 * Joins the script files named in the string table into one text and runs it in one engine. Run
 * gets each file through ReadScript, which unpacks the .p8cs form, then creates the script with
 * NewScript, ties it to a new site, parses and runs it. Initialize has to supply the document
 * first, or neither NewScript nor Run gets anywhere. InvokeScript then calls functions by name
 * through the engine's dispatch, and Stop gives up both site and script.
 */
#include "Scripts.h"

#include "RuntimeScript.h"
#include "ScriptSite.h"

#include <Px8ImpExp/Cript.h>
#include <Px8ImpExp/Px8Document.h>
#include <Px8ImpExp/Px8View.h>
#include <Px8ImpExp/SystemHelpers.h>

#include <stringapiset.h>
#include <strings.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

/// A packed script longer than this is taken for a damaged file.
constexpr uLong kScriptsMaxPackedLength = 64u << 20;

} // namespace

CScripts::~CScripts()
{
    // Within a destructor this reaches the Stop of this class, not one overridden further down.
    Stop();
}

void CScripts::Destroy()
{
    Stop();
    CStringTable::Destroy();
}

void CScripts::Initialize(CPx8Document* pDocument, CPage* pPage)
{
    m_pDocument = pDocument;
    m_pPage = pPage;
}

CRuntimeScript* CScripts::NewScript()
{
    return m_pDocument ? new CRuntimeScript(m_pDocument, m_pPage) : nullptr;
}

std::unique_ptr<char[]> CScripts::ReadScript(const char* pszPath, GUID& engineId)
{
    std::ifstream file(pszPath ? pszPath : "", std::ios::binary);
    if (!file)
        return nullptr;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    const char* pszDot = std::strrchr(pszPath, '.');
    std::unique_ptr<char[]> text;
    if (!pszDot || strcasecmp(pszDot, ".p8cs") != 0) {
        // One zeroed byte more than the file, so the text is terminated.
        text.reset(new char[bytes.size() + 1]());
        if (!bytes.empty()) // an empty vector has no data to copy from
            std::memcpy(text.get(), bytes.data(), bytes.size());
    } else {
        // The packed form is a four-byte length in the clear, then the bytes that UnCript and
        // uncompress turn into text. Four bytes or fewer hold no text.
        if (bytes.size() <= 4)
            return nullptr;
        std::vector<BYTE> packed(bytes.begin() + 4, bytes.end());
        ResetCript(PX8_CRIPT_SEED);
        UnCript(packed.data(), static_cast<int>(packed.size()));
        uLong length = 0;
        // Lowest byte first: 10 27 00 00 in hex gives 0x2710, or 10000. The cast to BYTE keeps a
        // byte of 0x80 or more from being widened as a negative number.
        for (int i = 3; i >= 0; --i)
            length = (length << 8) | static_cast<BYTE>(bytes[static_cast<size_t>(i)]);
        // The stored length is only believed when the text inflates to exactly that length.
        if (length > kScriptsMaxPackedLength)
            return nullptr;
        text.reset(new char[length + 1]());
        uLongf written = length;
        if (uncompress(reinterpret_cast<Bytef*>(text.get()), &written, packed.data(),
                       static_cast<uLong>(packed.size()))
                != Z_OK
            || written != length)
            return nullptr;
    }
    const char* pszStart = text.get();
    engineId = CScript::GetScriptIdFromText(text.get(), &pszStart);
    // Moves the text to the start of the buffer, which the caller owns. The ranges overlap, hence
    // memmove, and the extra byte carries the terminator.
    if (pszStart != text.get())
        std::memmove(text.get(), pszStart, std::strlen(pszStart) + 1);
    return text;
}

bool CScripts::Run(CPx8View* pView)
{
    if (!m_pDocument || !m_pDocument->IsLocal())
        return false;
    // An empty list counts as success and leaves a script that is already running alone, since
    // Stop comes later.
    if (GetSize() == 0)
        return true;
    Stop();
    m_pSite = CScriptSite::Create();
    if (pView)
        m_pSite->SetWindow(pView->GetWindowHandle());
    std::string combined;
    GUID engineId = GUID_NULL;
    for (int i = 0; i < GetSize(); ++i) {
        const char* pszName = GetAt(i);
        if (!pszName)
            continue;
        CStringEx path = m_pDocument->AdjustPath(pszName);
        // The stored name is tried first, then the packed one beside it: "a.vbs" becomes
        // "a.vbs.p8cs".
        if (!pravex::FileExists(path.c_str()))
            path = m_pDocument->AdjustPath((std::string(pszName) + ".p8cs").c_str());
        GUID id = GUID_NULL;
        // A file that cannot be read adds nothing. The last file read decides which engine runs
        // the joined text.
        if (std::unique_ptr<char[]> text = ReadScript(path.c_str(), id)) {
            combined += text.get();
            engineId = id;
        }
    }
    m_pScript = NewScript();
    // On failure only the script is deleted here; the site stays in m_pSite until the next Stop
    // releases it.
    if (!m_pScript || !m_pScript->Initialize(engineId, m_pSite)) {
        delete m_pScript;
        m_pScript = nullptr;
        return false;
    }
    m_pScript->Parse(combined.c_str());
    m_pScript->Run();
    m_callsInProgress = 0;
    return true;
}

void CScripts::Stop()
{
    if (m_pSite) {
        // Gives back the reference from Create; the site lives on while others hold one.
        m_pSite->Release();
        m_pSite = nullptr;
    }
    delete m_pScript;
    m_pScript = nullptr;
}

IDispatch* CScripts::GetScriptIDispatch()
{
    IActiveScript* pEngine = m_pScript ? m_pScript->GetEngine() : nullptr;
    IDispatch* pDispatch = nullptr;
    if (!pEngine || FAILED(pEngine->GetScriptDispatch(nullptr, &pDispatch)))
        return nullptr;
    return pDispatch;
}

HRESULT CScripts::InvokeScript(const char* pszName, DISPPARAMS* pParams, VARIANT* pResult)
{
    IDispatch* pDispatch = GetScriptIDispatch();
    if (!pDispatch)
        return DISP_E_MEMBERNOTFOUND;
    const int size = MultiByteToWideChar(CP_ACP, 0, pszName ? pszName : "", -1, nullptr, 0);
    std::u16string name(static_cast<size_t>(size > 0 ? size : 1), u'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, pszName ? pszName : "", -1, name.data(), size);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = pDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        // Counted around the call, so a script function that leads back into InvokeScript raises
        // the count to 2 until the inner call returns.
        ++m_callsInProgress;
        hr = pDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                               pParams ? pParams : &none, pResult, nullptr, nullptr);
        --m_callsInProgress;
    }
    // GetScriptIDispatch passed on a reference, which has to be released whether or not the name
    // was found.
    pDispatch->Release();
    return hr;
}

int CScripts::LoadM7(CJInStream* pStream, WORD version)
{
    const int result = CStringTable::LoadM7(pStream, version);
    // Names are rewritten in place, and only after a complete load, which the base reports as 1.
    if (result == 1 && m_pDocument) {
        for (int i = 0; i < GetSize(); ++i) {
            if (const char* pszName = GetAt(i))
                SetAt(i, m_pDocument->AdjustPath(pszName).c_str());
        }
    }
    return result;
}
