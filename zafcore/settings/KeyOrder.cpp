#include "zafcore/settings/KeyOrder.h"

#include <tuple>

namespace {
// The fields of a key of the framework's kinds 1 to 5. Parts that a kind does not have, and parts of
// a key that does not answer its kind's interface, stay zero or empty, so one lexicographic order
// over (first id, second id, number, text) is the order of every kind.
struct KeyFields
{
    ZAFId first = 0;
    ZAFId second = 0;
    DWORD number = 0;
    ORX::String text;
};

KeyFields FieldsOf(ISettingsRegistrarKey *key, LONG kind)
{
    KeyFields f;
    switch (kind)
    {
    case 1:
        if (auto k = QueryAs<ISettingsRegistrarKey_PersistID>(key))
            k->GetId(&f.first);
        break;
    case 2:
        if (auto k = QueryAs<ISettingsRegistrarKey_String>(key))
            k->GetString(&f.text);
        break;
    case 3:
        if (auto k = QueryAs<ISettingsRegistrarKey_PersistIDAndUint32>(key))
        {
            k->GetId(&f.first);
            k->GetUint32Part(&f.number);
        }
        break;
    case 4:
        if (auto k = QueryAs<ISettingsRegistrarKey_PersistIDPersistIDAndUint32>(key))
            k->GetParts(&f.first, &f.second, &f.number);
        break;
    case 5:
        if (auto k = QueryAs<ISettingsRegistrarKey_PersistIDAndString>(key))
            k->GetParts(&f.first, &f.text);
        break;
    default:
        break;
    }
    return f;
}

// The answer of a client key's own comparison (IsEqual or IsLess) of a with b; false when a does not
// answer the custom key interface.
template <class Compare>
bool CustomAnswer(ISettingsRegistrarKey *a, ISettingsRegistrarKey *b, Compare compare)
{
    auto custom = QueryAs<ISettingsRegistrarKey_Custom>(a);
    if (!custom)
        return false;
    SHORT answer = 0;
    if (FAILED(compare(custom.get(), b, &answer)))
        return false;
    return answer != 0;
}
} // namespace

LONG KeyKind(ISettingsRegistrarKey *key)
{
    LONG kind = 6;
    if (key)
        key->GetKind(&kind);
    return kind;
}

bool KeyEqual(ISettingsRegistrarKey *a, ISettingsRegistrarKey *b)
{
    if (a == b)
        return true;
    if (!a || !b)
        return false;
    const LONG kind = KeyKind(a);
    if (kind != KeyKind(b))
        return false;
    if (kind == 0)
        return CustomAnswer(a, b, [](auto *c, auto *other, SHORT *r) { return c->IsEqual(other, r); });
    if (kind < 1 || kind > 5)
        return false;
    const KeyFields fa = FieldsOf(a, kind);
    const KeyFields fb = FieldsOf(b, kind);
    return fa.first == fb.first && fa.second == fb.second && fa.number == fb.number && fa.text == fb.text;
}

bool KeyLess(ISettingsRegistrarKey *a, ISettingsRegistrarKey *b)
{
    if (a == b)
        return false;
    // A missing key orders first, so that ordered containers stay consistent.
    if (!a || !b)
        return !a;
    const LONG kindA = KeyKind(a);
    const LONG kindB = KeyKind(b);
    if (kindA != kindB)
        return kindA < kindB;
    if (kindA == 0)
        return CustomAnswer(a, b, [](auto *c, auto *other, SHORT *r) { return c->IsLess(other, r); });
    if (kindA < 1 || kindA > 5)
        return false;
    const KeyFields fa = FieldsOf(a, kindA);
    const KeyFields fb = FieldsOf(b, kindA);
    const auto numbersA = std::tie(fa.first, fa.second, fa.number);
    const auto numbersB = std::tie(fb.first, fb.second, fb.number);
    if (numbersA != numbersB)
        return numbersA < numbersB;
    return fa.text.Compare(fb.text) < 0;
}
