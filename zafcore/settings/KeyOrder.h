#pragma once
// Equality and order of settings keys, read through the key interfaces, so that keys of any
// implementation (the framework's key classes, messages that carry a setting, client keys) compare
// with each other. Keys of different kinds order by kind; within a kind by their fields. The category
// takes no part in either.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/ISRKeyClass.h"

// The kind a key reports; 6 (no kind) when it does not answer.
LONG KeyKind(ISettingsRegistrarKey *key);

bool KeyEqual(ISettingsRegistrarKey *a, ISettingsRegistrarKey *b);
bool KeyLess(ISettingsRegistrarKey *a, ISettingsRegistrarKey *b);

// KeyLess as the comparison of ordered containers of key references.
struct KeyLessFn
{
    bool operator()(const COMPtr<ISettingsRegistrarKey> &a, const COMPtr<ISettingsRegistrarKey> &b) const
    {
        return KeyLess(a.get(), b.get());
    }
};
