#include "InspectorBaseCtrl.h"

CInspectorBaseCtrl::~CInspectorBaseCtrl() = default;

void CInspectorBaseCtrl::ValueUpdate(const CString&, const CString&) {}
