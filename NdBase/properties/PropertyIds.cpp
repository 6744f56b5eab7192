#include "PropertyIds.h"

namespace {

CString IdText(unsigned id)
{
    CString text;
    text.Format("%u", id);
    return text;
}

} // namespace

const CString PROP_TAB_HIDDEN = "Hidden";

const CString PROP_TAB_GENERAL = IdText(146);
const CString PROP_NAME = IdText(149);
const CString PROP_COLOR = IdText(152);
const CString PROP_PATH = IdText(273);
const CString PROP_FONT = IdText(180);
const CString PROP_INCLUDE_IN_EXPORT = IdText(416);
const CString PROP_INCLUDE_BRANCH_IN_EXPORT = IdText(370);
const CString PROP_BOUNDARY_FILL_COLOR = IdText(178);
const CString PROP_BOUNDARY_COLOR = IdText(160);
const CString PROP_BOUNDARY_DASH_STYLE = IdText(681);
const CString PROP_BOUNDARY_LINE_WIDTH = IdText(682);
const CString PROP_BOUNDARY_ROUNDNESS = IdText(683);
const CString PROP_BRANCH_COLOR = IdText(158);
const CString PROP_PAGE_COLOR = IdText(260);
const CString PROP_TEXT_COLOR = IdText(259);
const CString PROP_GRADIENT_HORIZONTAL = IdText(714);
const CString PROP_TAB_BRANCHES = IdText(257);
const CString PROP_BRANCH_BG_COLOR = IdText(256);
const CString PROP_BRANCH_BG_COLOR_1 = IdText(712);
const CString PROP_VERTICAL_BRANCH_GAP = IdText(210);
const CString PROP_HORIZONTAL_BRANCH_GAP = IdText(212);
const CString PROP_SHOW_BRANCH_CONNECTIONS = IdText(216);
const CString PROP_MIN_BRANCH_LENGTH = IdText(221);
const CString PROP_MIN_BRANCH_HEIGHT = IdText(222);
const CString PROP_TAB_PICTURE = IdText(269);
const CString PROP_PICTURE_PATH = IdText(268);
const CString PROP_PICTURE_WIDTH = IdText(267);
const CString PROP_PICTURE_HEIGHT = IdText(266);
const CString PROP_OPACITY = IdText(521);
const CString PROP_MAINTAIN_ASPECT_RATIO = IdText(417);
const CString PROP_BOUNDARY = IdText(161);
const CString PROP_BRANCH_TYPE = IdText(272);
const CString PROP_BASE_TYPE = IdText(253);
const CString PROP_BG_COLOR = IdText(154);
const CString PROP_TAB_TEXT = IdText(262);
const CString PROP_ALIGNMENT = IdText(261);
const CString PROP_TEXT_BG_COLOR = IdText(179);
const CString PROP_FONT_FACE = IdText(156);
const CString PROP_FONT_SIZE = IdText(153);
const CString PROP_FONT_STYLE = IdText(155);
const CString PROP_BOLD = IdText(159);
const CString PROP_ITALIC = IdText(163);
const CString PROP_LINE_WIDTH = IdText(122);
const CString PROP_LINK_PATH = IdText(191);
const CString PROP_LINK_TYPE = IdText(77001);
const CString PROP_LINE_COLOR = IdText(329);
const CString PROP_HOVER_COLOR = IdText(522);
const CString PROP_WORD_WRAP = IdText(542);
const CString PROP_BORDER_ROUNDNESS = IdText(715);
const CString PROP_BORDER_COLOR = IdText(717);
const CString PROP_LAYOUT = IdText(189);
const CString PROP_ALIGN_LEFT = IdText(263);
const CString PROP_ALIGN_CENTER = IdText(264);
const CString PROP_ALIGN_RIGHT = IdText(265);
const CString PROP_EMAIL_ADDRESS = IdText(195);
const CString PROP_FRAME_COLOR = IdText(328);
const CString PROP_FRAME_WIDTH = IdText(327);
const CString PROP_URL = IdText(194);
const CString PROP_OPEN_IN_NEW_WINDOW = IdText(193);
const CString PROP_KEYWORDS = IdText(483);
const CString PROP_PICTURE_NAME = IdText(523);
const CString PROP_SHOW_RESOURCES = IdText(661);
const CString PROP_SHOW_TASK_NAME = IdText(688);
const CString PROP_TASK_FILL_COLOR = IdText(662);
const CString PROP_TASK_BORDER_COLOR = IdText(663);
const CString PROP_SHOW_TASK_INFO_MAP = IdText(686);
const CString PROP_SHOW_TASK_INFO_NODE = IdText(690);
