#include "kscore/reports/exchange/FixtureLibraryText.h"

#include "kscore/lib/util/FileBytes.h"
#include "kscore/model/FixtureTextLibrary.h"
#include "kscore/reports/exchange/LibraryTypes.h"

#include <locale>
#include <sstream>

bool FixtureLibraryText(IContainer *types, std::string &text)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    bool whole = true;
    for (const COMPtr<IFixtureClass> &type : LibraryTypes(types))
    {
        FixtureClass *fixtureClass = AsFixtureClass(type.get());
        std::ostringstream block;
        block.imbue(std::locale::classic());
        if (!fixtureClass || FAILED(fixtureClass->WriteText(block)))
        {
            whole = false;
            continue;
        }
        out << block.str() << "\r\n\r\n";
    }
    text = out.str();
    return whole;
}

bool WriteFixtureLibraryText(const std::string &path, IContainer *types, std::string *message)
{
    std::string text;
    if (!FixtureLibraryText(types, text))
    {
        if (message)
            *message =
                "A fixture type of the library has a value with a line break: the library was not exported";
        return false;
    }
    if (!WriteFileBytes(path, text))
    {
        if (message)
            *message = "The fixture library could not be written to " + path;
        return false;
    }
    return true;
}

HRESULT ImportFixtureLibraryText(const std::string &path, IContainer *library, DWORD *added,
                                 std::string *message)
{
    if (added)
        *added = 0;
    std::string bytes;
    if (!library || !ReadFileBytes(path, bytes))
    {
        if (message)
            *message = kOpenFileError;
        return E_FAIL;
    }
    std::istringstream in(bytes);
    std::vector<FixtureTextProperties> blocks;
    std::vector<COMPtr<FixtureClass>> types;
    bool read = SUCCEEDED(ReadFixtureTextBlocks(in, blocks, nullptr));
    for (std::size_t i = 0; read && i < blocks.size(); ++i)
    {
        COMPtr<FixtureClass> type(new FixtureClass(blocks[i]));
        read = SUCCEEDED(type->ReadResult());
        types.push_back(std::move(type));
    }
    if (!read)
    {
        if (message)
            *message = kFixtureImportError;
        return E_FAIL;
    }
    for (const COMPtr<FixtureClass> &type : types)
    {
        ORX::String name;
        type->GetName(&name);
        if (FindLibraryType(library, name))
            continue;
        if (SUCCEEDED(library->Append(static_cast<IFixtureClass *>(type.get()))) && added)
            ++*added;
    }
    return S_OK;
}
