/*
 * Lists a container's fixture types as counted references and searches that list by name.
 */
#include "kscore/reports/exchange/LibraryTypes.h"

std::vector<COMPtr<IFixtureClass>> LibraryTypes(IContainer *types)
{
    std::vector<COMPtr<IFixtureClass>> found;
    DWORD count = 0;
    // A null container or a failed count gives an empty list, just like an empty library.
    if (!types || FAILED(types->GetCount(&count)))
        return found;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureClass> type;
        if (SUCCEEDED(types->GetItemAs(i, IFixtureClass::iid, type.putVoid())) && type)
            found.push_back(std::move(type));
    }
    return found;
}

COMPtr<IFixtureClass> FindLibraryType(IContainer *types, const ORX::String &name)
{
    // The list is a temporary of this call, so the match can be moved out with its reference.
    for (COMPtr<IFixtureClass> &type : LibraryTypes(types))
    {
        ORX::String typeName;
        if (SUCCEEDED(type->GetName(&typeName)) && typeName == name)
            return std::move(type);
    }
    return {};
}

FixtureClass *AsFixtureClass(IFixtureClass *type)
{
    return dynamic_cast<FixtureClass *>(type);
}
