/*
 * Passes construction and start-up to CWinApp and reports success whatever the base returns.
 */
#include "PagedefsApp.h"

CPagedefsApp::CPagedefsApp()
    : CWinApp(nullptr)
{}

BOOL CPagedefsApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}
