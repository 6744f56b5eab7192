#pragma once

#include <Px8ImpExp/JList.h>

#include <px8impexp_export.h>

/// One linear piece of a timing: the value reached `duration` ms after the previous piece.
class PX8IMPEXP_EXPORT CTimeNode : public pravex::JListElement<CTimeNode>
{
public:
    CTimeNode() = default;
    CTimeNode(double duration, double value)
        : m_duration(duration)
        , m_value(value)
    {}

    int DeleteHook(pravex::JList<CTimeNode>*) override
    {
        delete this;
        return 1;
    }

    double m_duration = 0;
    double m_value = 0;
};

using CTimeNodeList = pravex::JList<CTimeNode>;
