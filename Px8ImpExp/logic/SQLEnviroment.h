/*
 * Declares the root of the handle chain, which needs no other handle first.
 */
#pragma once

#include "SQLBase.h"

#include <px8impexp_export.h>

/// The driver manager's environment.
class PX8IMPEXP_EXPORT CSQLEnviroment : public CSQLBase
{
public:
    CSQLEnviroment() { m_pEnvironment = this; }
    ~CSQLEnviroment() override;

    SQLHANDLE GetHandle() override;
};
