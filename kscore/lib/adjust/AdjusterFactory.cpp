/*
 * Turns a class id or a spec text into a new adjuster by finding a registered class and letting it
 * do the making. RegisterClass files an accepted class in two maps, by key and by class id; each
 * creation call searches one of them, gives E_FAIL when the class is unknown, and otherwise ends
 * in Create.
 */
#include "kscore/lib/adjust/AdjusterFactory.h"

#include "kscore/lib/adjust/AdjusterClass.h"
#include "kscore/lib/adjust/DoubleAdjuster.h"
#include "kscore/lib/adjust/IntAdjuster.h"
#include "kscore/lib/adjust/StringAdjuster.h"

AdjusterFactory::AdjusterFactory()
{
    RegisterClass(new AdjusterClass<ADJ::StringAdjuster>("SADJ", AdjusterClassIds::String));
    RegisterClass(new AdjusterClass<ADJ::Int>("IADJ", AdjusterClassIds::Int));
    RegisterClass(new AdjusterClass<ADJ::Double>("DADJ", AdjusterClassIds::Double));
    RegisterClass(new AdjusterClass<ADJ::Bool>("BADJ", AdjusterClassIds::Bool));
    RegisterClass(new AdjusterClass<ADJ::NInt>("NIADJ", AdjusterClassIds::NInt));
}

AdjusterFactory::~AdjusterFactory() = default;

HRESULT AdjusterFactory::RegisterClass(IAdjusterClass *adjusterClass)
{
    if (!adjusterClass)
        return E_FAIL;
    // Held from here, so a new class that is refused is not left without an owner.
    COMPtr<IAdjusterClass> held(adjusterClass);
    ORX::String key;
    adjusterClass->GetKey(&key);
    // A key already taken refuses the newcomer before either map is touched, so the first class
    // registered under a key keeps it.
    if (mByKey.count(key))
        return E_FAIL;
    mByKey[key] = held;
    DWORD classId = 0;
    adjusterClass->GetClassId(&classId);
    mById[classId] = held;
    return S_OK;
}

HRESULT AdjusterFactory::Create(IAdjusterClass *adjusterClass, DWORD flags, DWORD adjusterId, DWORD messageId,
                                IAdjuster **out)
{
    COMPtr<IAdjusterClass> held(adjusterClass);
    *out = nullptr;
    // The class's own result is dropped. *out was cleared above, so a pointer still null here
    // marks the failure and becomes S_FALSE.
    held->CreateAdjuster(flags, adjusterId, messageId, out);
    return *out ? S_OK : S_FALSE;
}

HRESULT AdjusterFactory::CreateAdjuster(DWORD classId, DWORD flags, DWORD adjusterId, DWORD messageId,
                                        IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    const auto found = mById.find(classId);
    if (found == mById.end())
        return E_FAIL;
    return Create(found->second.get(), flags, adjusterId, messageId, out);
}

HRESULT AdjusterFactory::CreateAdjusterFromSpec(const ORX::String &spec, DWORD flags, DWORD adjusterId,
                                                IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    ORX::String key;
    ORX::String parameters;
    SplitAdjusterSpec(spec, &key, &parameters);
    const auto found = mByKey.find(key);
    if (found == mByKey.end())
        return E_FAIL;
    // The adjuster id doubles as the message id, as this call takes no separate one.
    const HRESULT made = Create(found->second.get(), flags, adjusterId, adjusterId, out);
    // Empty parentheses count as no parameters: "IADJ()" skips Configure.
    if (made == S_OK && !parameters.empty())
        (*out)->Configure(parameters);
    return made;
}

void AdjusterFactory::SplitAdjusterSpec(const ORX::String &spec, ORX::String *key, ORX::String *parameters)
{
    const std::size_t open = spec.Find(u'(');
    if (open == ORX::String::npos)
    {
        *key = spec;
        parameters->clear();
        return;
    }
    *key = spec.Left(open);
    // For "KEY(abc)" open is 3 and close is 7, so the parameters are the 7 - 3 - 1 = 3 characters
    // from index 4, "abc".
    const std::size_t close = spec.Find(u')', open + 1);
    *parameters = close == ORX::String::npos ? spec.Mid(open + 1) : spec.Mid(open + 1, close - open - 1);
}
