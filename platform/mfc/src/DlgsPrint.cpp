#include "afxdlgs.h"

#include <cstring>

namespace {

// One of the names of a DEVNAMES block; empty for a missing or damaged block.
CString DevName(HGLOBAL hDevNames, WORD DEVNAMES::*offset)
{
    if (!hDevNames)
        return CString();
    const SIZE_T size = ::GlobalSize(hDevNames);
    const auto* p = static_cast<const char*>(::GlobalLock(hDevNames));
    if (!p)
        return CString();
    CString name;
    if (size > sizeof(DEVNAMES)) {
        const WORD at = reinterpret_cast<const DEVNAMES*>(p)->*offset;
        if (at >= sizeof(DEVNAMES) && at < size)
            name = CString(p + at, static_cast<int>(strnlen(p + at, size - at)));
    }
    ::GlobalUnlock(hDevNames);
    return name;
}

LPDEVMODE LockedDevMode(HGLOBAL hDevMode)
{
    if (!hDevMode || ::GlobalSize(hDevMode) < sizeof(DEVMODE))
        return nullptr;
    return static_cast<LPDEVMODE>(::GlobalLock(hDevMode));
}

HDC CreateDCFor(HGLOBAL hDevNames, HGLOBAL hDevMode)
{
    const CString device = DevName(hDevNames, &DEVNAMES::wDeviceOffset);
    if (device.IsEmpty())
        return nullptr;
    const CString driver = DevName(hDevNames, &DEVNAMES::wDriverOffset);
    const CString port = DevName(hDevNames, &DEVNAMES::wOutputOffset);
    LPDEVMODE pDevMode = LockedDevMode(hDevMode);
    HDC hDC = ::CreateDC(driver, device, port, pDevMode);
    if (pDevMode)
        ::GlobalUnlock(hDevMode);
    return hDC;
}

} // namespace

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPageSetupDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
    , m_pd(m_pdActual)
{
    std::memset(&m_pdActual, 0, sizeof(m_pdActual));
    m_pd.lStructSize = sizeof(m_pdActual);
    m_pd.Flags = dwFlags;
    if (bPrintSetupOnly)
        m_pd.Flags |= PD_PRINTSETUP;
    else
        m_pd.Flags |= PD_RETURNDC;
    m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNIC);
    m_pd.nCopies = 1;
}

INT_PTR CPrintDialog::DoModal()
{
    m_pd.hwndOwner = GetOwnerHwnd();
    return ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

BOOL CPrintDialog::GetDefaults()
{
    m_pd.Flags |= PD_RETURNDEFAULT;
    const BOOL ok = ::PrintDlg(&m_pd);
    m_pd.Flags &= ~static_cast<DWORD>(PD_RETURNDEFAULT);
    return ok;
}

CString CPrintDialog::GetDeviceName() const
{
    return DevName(m_pd.hDevNames, &DEVNAMES::wDeviceOffset);
}

CString CPrintDialog::GetDriverName() const
{
    return DevName(m_pd.hDevNames, &DEVNAMES::wDriverOffset);
}

CString CPrintDialog::GetPortName() const
{
    return DevName(m_pd.hDevNames, &DEVNAMES::wOutputOffset);
}

HDC CPrintDialog::CreatePrinterDC()
{
    m_pd.hDC = CreateDCFor(m_pd.hDevNames, m_pd.hDevMode);
    return m_pd.hDC;
}

int CPrintDialog::GetCopies() const
{
    if (m_pd.Flags & PD_USEDEVMODECOPIES) {
        const LPDEVMODE pDevMode = GetDevMode();
        return pDevMode ? pDevMode->dmCopies : 1;
    }
    return m_pd.nCopies;
}

LPDEVMODE CPrintDialog::GetDevMode() const
{
    return LockedDevMode(m_pd.hDevMode);
}

CPageSetupDialog::CPageSetupDialog(DWORD dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd)
{
    std::memset(&m_psd, 0, sizeof(m_psd));
    m_psd.lStructSize = sizeof(m_psd);
    m_psd.Flags = dwFlags;
}

CPageSetupDialog::~CPageSetupDialog()
{
    if (m_psd.hDevMode)
        ::GlobalFree(m_psd.hDevMode);
    if (m_psd.hDevNames)
        ::GlobalFree(m_psd.hDevNames);
}

INT_PTR CPageSetupDialog::DoModal()
{
    m_psd.hwndOwner = GetOwnerHwnd();
    return ::PageSetupDlg(&m_psd) ? IDOK : IDCANCEL;
}

void CPageSetupDialog::GetMargins(LPRECT lpRectMargins, LPRECT lpRectMinMargins) const
{
    if (lpRectMargins)
        *lpRectMargins = m_psd.rtMargin;
    if (lpRectMinMargins)
        *lpRectMinMargins = m_psd.rtMinMargin;
}

CString CPageSetupDialog::GetDeviceName() const
{
    return DevName(m_psd.hDevNames, &DEVNAMES::wDeviceOffset);
}

CString CPageSetupDialog::GetDriverName() const
{
    return DevName(m_psd.hDevNames, &DEVNAMES::wDriverOffset);
}

CString CPageSetupDialog::GetPortName() const
{
    return DevName(m_psd.hDevNames, &DEVNAMES::wOutputOffset);
}

LPDEVMODE CPageSetupDialog::GetDevMode() const
{
    return LockedDevMode(m_psd.hDevMode);
}

HDC CPageSetupDialog::CreatePrinterDC()
{
    return CreateDCFor(m_psd.hDevNames, m_psd.hDevMode);
}
