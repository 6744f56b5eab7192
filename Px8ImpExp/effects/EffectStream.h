#pragma once

// The record payloads of the effects: a failed read or write answers its code instead of 1.

#include <Px8ImpExp/HResultExcept.h>
#include <Px8ImpExp/JInStreamWrapper.h>
#include <Px8ImpExp/JOutStreamWrapper.h>

template <class Body> int EffectStreamCall(Body body)
{
    try {
        body();
    } catch (const CHResultExcept& e) {
        return e.m_hr;
    }
    return 1;
}
