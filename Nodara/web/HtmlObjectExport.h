#pragma once

#include <afxstr.h>
#include <afxwin.h>
#include <gdiplus.h>

class CDisplayableObject;
class CHtmlExport;
class CObjectLink;

/// What a click on an exported object leads to.
struct CHtmlLinkDescriptor
{
    /// The link's type name, "PREVIEW" in a preview, or empty without a link.
    CString kind;
    CString text;
    /// What the page writes: a URL, an exported path, a page name or a preview script.
    CString href;
    /// The target as the link holds it: a file path, URL or address.
    CString target;
    CString className;
    bool bNewWindow = false;
};

/// Writes single map objects as HTML for the exported pages; the files they refer to are
/// registered with the export, which copies them.
class CHtmlObjectExport
{
public:
    CHtmlObjectExport() = default;
    virtual ~CHtmlObjectExport() = default;

    static CHtmlLinkDescriptor GetLinkDescriptor(CHtmlExport& htmlExport, CObjectLink* pLink,
                                                 const CString& text);
    static CString GetAnchorHtml(const CHtmlLinkDescriptor& link, CHtmlExport& htmlExport);
    static CString GetImageHtml(const CString& path, const CString& alternative,
                                const CHtmlLinkDescriptor& link, CHtmlExport& htmlExport,
                                int nMaxWidth);
    /// The frame size of a Flash movie in twips; 100 x 100 when its header cannot be read.
    static CSize GetFlashSize(const CString& path);
    /// The script that embeds the movie at `path`, at most `nMaxWidth` wide.
    static CString GetFlashHtml(const CString& path, CHtmlExport& htmlExport, int nMaxWidth);
    /// A button drawn from the template at `templatePath` with the link's text, at most
    /// `nMaxWidth` wide, its three state pictures copied into the site; "Button not found"
    /// when the template gives no picture.
    static CString GetButtonHtml(const CString& templatePath, const CHtmlLinkDescriptor& link,
                                 CHtmlExport& htmlExport, int nMaxWidth);
    /// A video's frame size in pixels, as the filter graph renders the file; -1 x -1 when it
    /// cannot.
    static CSize GetVideoSize(const CString& path);
    /// The script that embeds the video `pObject`, at most `nMaxWidth` wide with room for the
    /// player's controls below; empty for any other object.
    static CString GetVideoHtml(CDisplayableObject* pObject, CHtmlExport& htmlExport,
                                int nMaxWidth);
    static CString GetTextStyleCss(DWORD nStyle, Gdiplus::ARGB color);
    /// "#" and six lower-case hexadecimal digits, red first.
    static CString ColorToHtml(COLORREF color);
    /// The name the placement dialogs list an exportable object by, and its tip text; both
    /// empty for no object or a kind that is not exported.
    static CString GetObjectName(CDisplayableObject* pObject, CHtmlExport& htmlExport,
                                 CString& tip);
    /// The text of an RTF document without its formatting, as a rich-edit control shows it.
    static CString GetRtfPlainText(const CString& rtf);
    /// Map text as page text: "&", "<", ">" and '"' as references.
    static CString EscapeHtml(const CString& text);
    /// Whether `target` names its scheme ("mailto:", "https:"): such targets are written as
    /// they are, never copied. A drive letter is no scheme.
    static bool HasUrlScheme(const CString& target);

    /// The CSS class of anchors written into cells.
    CString m_linkClassName;
};
