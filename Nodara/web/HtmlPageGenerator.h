#pragma once

#include <Pagedefs/PageDefinitionGenerator.h>

/// The template root during a web export; it exists so the whole template is re-created
/// with the export's classes.
class CHtmlPageGenerator : public CPageDefinitionGenerator
{
public:
    CHtmlPageGenerator() = default;
    ~CHtmlPageGenerator() override = default;
};
