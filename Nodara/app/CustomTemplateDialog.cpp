/*
 * Saves the open map as a template in the user's template folder, and lists, previews and deletes
 * the templates there. A template is an .ndt file with an optional .jpg picture of the same base
 * name, so the picture's path is derived from the template's by changing the extension. Each list
 * item owns a heap-allocated CString with its full path, freed in DeleteTemplate or OnDestroy. The
 * dialog sits inside a parent that has the OK button: OnOK and OnCancel pass the command up, and
 * Save does the storing.
 */
#include "app/CustomTemplateDialog.h"

#include "document/IDocumentApp.h"
#include "document/MindMapCreator.h"
#include "document/MindMapDoc.h"
#include "res/ShellRes.h"
#include "web/ImageExport.h"

#include <NdBase/Container.h>
#include <NdBase/DocumentNode.h>
#include <NdBase/ExportModule.h>
#include <NdBase/FileHandle.h>
#include <Vault/BinStorageManager.h>
#include <Vault/FileHandler.h>
#include <Vault/POM.h>

#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// An empty folder stays empty, since adding a separator would turn it into the root folder.
CString CustomTemplateFolderWithSeparator(const CString& folder)
{
    if (folder.IsEmpty())
        return folder;
    const char cLast = folder[folder.GetLength() - 1];
    return cLast == '/' || cLast == '\\' ? folder : folder + "/";
}

CString CustomTemplateLoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// A template keeps attached files relative to its own folder, and no containers or export
// settings: those belong to the map it was made from.
void CustomTemplateCleanUp(const CString& path, const CString& folder)
{
    CMindMapCreator creator;
    CPOM table(&creator);
    CStorageManager* pLoaded = nullptr;
    CFileHandler handler;
    const int nLoad = handler.LoadFile(path, &table, pLoaded, false, false);
    // Takes ownership at once, so the manager is freed on the early return as well.
    std::unique_ptr<CStorageManager> pManager(pLoaded);
    if (nLoad != CFileHandler::LOADED || !pManager)
        return;
    // The ids are collected first, so removing objects in the loop does not disturb the walk.
    std::list<GUID> ids;
    pManager->GetContainedObjects(ids);
    for (const GUID& id : ids) {
        CPersistentObject* pObject = pManager->GetContainedObject(id);
        if (auto* pFile = dynamic_cast<CFileHandle*>(pObject)) {
            pFile->UpdateRelativeFilePath(folder);
            // Writes the changed path into the object's storage, so that it is part of what
            // SaveFile writes below.
            if (CStorage* pStorage = pManager->GetStorage(id))
                pFile->Save(pStorage, false);
        } else if (dynamic_cast<CContainer*>(pObject) || dynamic_cast<CExportModule*>(pObject)) {
            pManager->RemoveStorageObject(id);
        }
    }
    (void)handler.SaveFile(path, pManager.get());
}

bool CustomTemplateSaveJpeg(Gdiplus::Bitmap& picture, const CString& path, ULONG nQuality)
{
    UINT nCount = 0;
    UINT nBytes = 0;
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok
        || nBytes == 0)
        return false;
    // The buffer is sized in bytes, not in codecs, because GDI+ puts the strings the entries point
    // to behind the array.
    std::vector<BYTE> buffer(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return false;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    // GDI+ gets the address, so the value must stay alive until the picture is saved.
    parameters.Parameter[0].Value = &nQuality;
    const std::u16string jpeg = u"image/jpeg";
    const CStringW wide(path.GetString());
    // Encoders are found by their MIME type; false when there is none for JPEG or writing fails.
    for (UINT i = 0; i < nCount; ++i)
        if (std::u16string(reinterpret_cast<const char16_t*>(pCodecs[i].MimeType)) == jpeg)
            return picture.Save(wide.GetString(), &pCodecs[i].Clsid, &parameters) == Gdiplus::Ok;
    return false;
}

} // namespace

BEGIN_MESSAGE_MAP(CCustomTemplateDialog, CDialog)
ON_EN_CHANGE(IDC_CUSTOM_TEMPLATE_NAME, OnNameChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_CUSTOM_TEMPLATE_LIST, OnItemChanged)
ON_NOTIFY(LVN_KEYDOWN, IDC_CUSTOM_TEMPLATE_LIST, OnListKeyDown)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CCustomTemplateDialog::CCustomTemplateDialog(CWnd* pParent)
    : CDialog(IDD_CUSTOM_TEMPLATE, pParent)
{
    m_strFolder = CustomTemplateFolderWithSeparator(
        GetDocumentApp().GetProfileString("Options", "UserTemplatePath", ""));
}

// Replaces the characters Windows forbids in file names and trims the blanks around the rest:
// "Plan: A/B?" becomes "Plan_ A_B_".
CString CCustomTemplateDialog::MakeValidFileName(CString name)
{
    for (const char c : std::string("\\/:*?\"<>|"))
        name.Replace(c, '_');
    name.Trim();
    return name;
}

CString CCustomTemplateDialog::ProposeName(const CString& title)
{
    CString name = title;
    // The asterisk must go before MakeValidFileName sees it, which would make it an underscore:
    // "Budget.ndp *" ends as "Budget", not "Budget _".
    name.Remove('*');
    name.Replace(".ndp", "");
    name.Replace(".ndt", "");
    return MakeValidFileName(name);
}

// Limits the picture to about 200000 pixels and keeps its proportions. 1000 x 800 has the ratio
// 1.25, so the width is the root of 250000, 500, and the height 400. Smaller pictures keep their
// size, and empty ones give 0 x 0.
CSize CCustomTemplateDialog::PictureSize(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return CSize(0, 0);
    // Multiplied as long long because the product of two large sides can overflow an int.
    if (static_cast<long long>(nWidth) * nHeight <= 200000)
        return CSize(nWidth, nHeight);
    const double dRatio = static_cast<double>(nWidth) / nHeight;
    const int nNewWidth = std::max(1, static_cast<int>(std::sqrt(dRatio * 200000)));
    // A very flat picture would round down to height 0: 1000000 x 1 gives 447213 / 1000000, which
    // is raised to 1.
    return CSize(nNewWidth, std::max(1, static_cast<int>(nNewWidth / dRatio)));
}

// Writes the template, cleans it up and then renews its picture. The folder must end with a
// separator. False, with `error` set, means that the template itself was not written; a picture
// that fails does not count.
bool CCustomTemplateDialog::StoreTemplate(CMindMapDoc& document, const CString& folder,
                                          const CString& name, CString& error)
{
    const CString base = folder + MakeValidFileName(name);
    const CString templatePath = base + ".ndt";
    {
        // The block ends the manager's life before the clean-up opens the file again.
        CBinStorageManager manager(&document);
        CStorage* pStorage = manager.CreateStorage(&document);
        if (!pStorage || !document.Save(pStorage, true)) {
            error = "The map could not be stored.";
            return false;
        }
        CFileHandler handler;
        if (handler.SaveFile(templatePath, &manager) != CFileHandler::SAVED) {
            error = handler.GetErrorText();
            return false;
        }
    }
    // Works on the written file, so the open map keeps its containers and export settings.
    CustomTemplateCleanUp(templatePath, folder);

    // Only a complete template replaces the old picture; without a map to draw the old one
    // would describe another map, so it goes.
    const CString picturePath = base + ".jpg";
    std::unique_ptr<Gdiplus::Image> pMap;
    if (document.GetMapView()) {
        // Brings pending changes into the view first, so the picture shows the map as it is now.
        document.UpdateDirtyObjects();
        CImageExport exporter;
        pMap = exporter.RenderNode(document.GetDocumentNode());
    }
    // With an error code the file calls below report failure through it instead of throwing.
    std::error_code ignored;
    if (!pMap) {
        std::filesystem::remove(picturePath.GetString(), ignored);
        return true;
    }
    const CSize size =
        PictureSize(static_cast<int>(pMap->GetWidth()), static_cast<int>(pMap->GetHeight()));
    Gdiplus::Bitmap picture(size.cx, size.cy, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.DrawImage(pMap.get(), 0, 0, size.cx, size.cy);
    }
    // Written under another name first, so a failed save leaves the old picture whole.
    const CString written = picturePath + ".new";
    if (CustomTemplateSaveJpeg(picture, written, 100))
        std::filesystem::rename(written.GetString(), picturePath.GetString(), ignored);
    // Clears away a partly written file; after a successful rename there is nothing left to
    // remove.
    std::filesystem::remove(written.GetString(), ignored);
    return true;
}

BOOL CCustomTemplateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_CUSTOM_TEMPLATE_LIST, this);
    m_list.SetBkColor(GetSysColor(COLOR_WINDOW));
    m_list.SetTextBkColor(GetSysColor(COLOR_WINDOW));
    std::error_code error;
    int nItem = 0;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    if (!m_strFolder.IsEmpty())
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(m_strFolder.GetString()), error)) {
            if (entry.is_directory() || entry.path().extension() != ".ndt")
                continue;
            // The returned index is used from here on, because a sorting list may place the item
            // elsewhere than asked.
            const int nIndex = m_list.InsertItem(nItem++, entry.path().stem().string().c_str());
            m_list.SetItemData(
                nIndex, reinterpret_cast<DWORD_PTR>(new CString(entry.path().string().c_str())));
        }
    if (m_pDocument)
        SetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, ProposeName(m_pDocument->CDocument::GetTitle()));
    // Sets the button's first state, also when no document supplied a name.
    EnableSave();
    if (CWnd* pName = GetDlgItem(IDC_CUSTOM_TEMPLATE_NAME)) {
        pName->SetFocus();
        static_cast<CEdit*>(pName)->SetSel(0, -1);
    }
    // FALSE tells Windows that the focus is already set; TRUE would move it to the first control.
    return FALSE;
}

void CCustomTemplateDialog::EnableSave()
{
    CString name;
    GetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, name);
    // The button belongs to the parent, which may be absent or have none.
    if (CWnd* pParent = GetParent(); pParent && pParent->GetDlgItem(IDOK))
        pParent->GetDlgItem(IDOK)->EnableWindow(!name.IsEmpty());
}

void CCustomTemplateDialog::OnNameChanged()
{
    EnableSave();
}

// Does not call the base class, which would end this dialog alone and leave the parent open.
void CCustomTemplateDialog::OnOK()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDOK);
}

// False only when storing failed. An empty name, a missing document or a refused overwrite gives
// true without writing anything.
bool CCustomTemplateDialog::Save()
{
    CString name;
    GetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, name);
    if (name.IsEmpty() || !m_pDocument)
        return true;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemText(i, 0) == name) {
            if (AfxMessageBox(CustomTemplateLoadText(IDS_TEMPLATE_EXISTS),
                              MB_YESNO | MB_ICONEXCLAMATION)
                != IDYES)
                return true;
            break;
        }
    CString error;
    if (!StoreTemplate(*m_pDocument, m_strFolder, name, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void CCustomTemplateDialog::OnCancel()
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, IDCANCEL);
}

void CCustomTemplateDialog::DeleteTemplate(int nItem)
{
    // A negative index stands for the selected item, as the Delete key passes it.
    if (nItem < 0)
        nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (nItem < 0)
        return;
    const auto* pPath = reinterpret_cast<const CString*>(m_list.GetItemData(nItem));
    if (!pPath)
        return;
    CString question;
    question.Format(CustomTemplateLoadText(IDS_TEMPLATE_DELETE_QUESTION),
                    std::filesystem::path(pPath->GetString()).stem().string().c_str());
    if (AfxMessageBox(question, MB_YESNO) != IDYES)
        return;
    std::error_code ignored;
    std::filesystem::remove(pPath->GetString(), ignored);
    // Cuts the four characters of ".ndt", so "Plan.ndt" leads to "Plan.jpg".
    std::filesystem::remove((pPath->Left(pPath->GetLength() - 4) + ".jpg").GetString(), ignored);
    SetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, "");
    // The list does not free item data, so the path is released here, after its last use.
    delete pPath;
    m_list.DeleteItem(nItem);
}

void CCustomTemplateDialog::OnItemChanged(NMHDR* pNotify, LRESULT* pResult)
{
    const auto* pItem = reinterpret_cast<const NMLISTVIEW*>(pNotify);
    *pResult = 0;
    // The list also reports changes of text or image, which do not matter here.
    if (!(pItem->uChanged & LVIF_STATE))
        return;
    // On a change of selection the old item clears the name and picture, then the new one fills
    // them.
    if (!(pItem->uNewState & LVIS_SELECTED)) {
        SetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, "");
        m_strPicture.Empty();
    } else {
        SetDlgItemText(IDC_CUSTOM_TEMPLATE_NAME, m_list.GetItemText(pItem->iItem, 0));
        const auto* pPath = reinterpret_cast<const CString*>(m_list.GetItemData(pItem->iItem));
        // Cuts three characters and keeps the dot: "Plan.ndt" becomes "Plan." and then "Plan.jpg".
        m_strPicture = pPath ? pPath->Left(pPath->GetLength() - 3) + "jpg" : CString();
    }
    Invalidate();
}

void CCustomTemplateDialog::OnListKeyDown(NMHDR* pNotify, LRESULT* pResult)
{
    if (reinterpret_cast<const NMLVKEYDOWN*>(pNotify)->wVKey == VK_DELETE)
        DeleteTemplate(-1);
    *pResult = 0;
}

void CCustomTemplateDialog::OnPaint()
{
    // Must be made before any return: it marks the window as painted, and without it Windows would
    // keep sending paint messages.
    CPaintDC dc(this);
    CWnd* pFrame = GetDlgItem(IDC_CUSTOM_TEMPLATE_PICTURE);
    if (!pFrame || m_strPicture.IsEmpty())
        return;
    CRect area;
    pFrame->GetWindowRect(area);
    // The frame's rectangle comes in screen coordinates, while drawing uses those of the dialog.
    ScreenToClient(area);
    area.DeflateRect(6, 12, 6, 6);
    const CStringW wide(m_strPicture.GetString());
    Gdiplus::Bitmap picture(wide.GetString());
    // A template without a picture file ends here, and the area stays empty.
    if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetWidth() == 0)
        return;
    // The smaller factor makes both sides fit: 500 x 400 in an area of 200 x 200 takes 0.4, giving
    // 200 x 160, centred with 20 free above and below.
    const double dScale = std::min(static_cast<double>(area.Width()) / picture.GetWidth(),
                                   static_cast<double>(area.Height()) / picture.GetHeight());
    const int nWidth = static_cast<int>(picture.GetWidth() * dScale);
    const int nHeight = static_cast<int>(picture.GetHeight() * dScale);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.DrawImage(&picture, area.left + (area.Width() - nWidth) / 2,
                       area.top + (area.Height() - nHeight) / 2, nWidth, nHeight);
}

void CCustomTemplateDialog::OnDestroy()
{
    // Runs while the list still exists, since Windows destroys child windows after the parent's
    // WM_DESTROY.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        delete reinterpret_cast<CString*>(m_list.GetItemData(i));
    CDialog::OnDestroy();
}
