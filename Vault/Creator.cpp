#include "Creator.h"

CCreator::~CCreator() = default;
