/*
 * Supplies a CWinApp whose InitInstance reports success whatever the base returns.
 */
#include "BarkitApp.h"

CBarkitApp::CBarkitApp()
    : CWinApp(nullptr)
{}

BOOL CBarkitApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}
