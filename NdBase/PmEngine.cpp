#include "PmEngine.h"

CPmEngine::CPmEngine(CNdBaseDocument* pDocument)
    : m_pDocument(pDocument)
{}

CPmEngine::~CPmEngine() = default;
