/*
 * The text variable "@DesktopDir", the same for all contexts because GetValue ignores its
 * argument.
 */
#pragma once

#include <Px8ImpExp/StringSystemVariable.h>

#include <px8impexp_export.h>

class PX8IMPEXP_EXPORT CSysVar_DesktopDir : public CStringSystemVariable
{
public:
    CSysVar_DesktopDir() { SetName("@DesktopDir"); }

    CStringEx GetValue(CPageElement* pContext) override;
};
