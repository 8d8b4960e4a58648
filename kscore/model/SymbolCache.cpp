/*
 * Keeps symbol drawings in a process-wide map keyed by bare file name and reaches files only
 * through the installed functions. Lookup tries the map before the load function; Store saves
 * first and caches only when that succeeded. The functions, the map and the default symbol are
 * function-local statics, made on first use.
 */
#include "kscore/model/SymbolCache.h"

#include "kscore/lib/util/ProductFolders.h"
#include "platform/com/ComPart.h"

#include <map>

namespace {

// The symbol of a type that has none while the plan has installed no maker: nothing to copy.
class EmptyDrawing final : public ComObject<IDrawing>
{
public:
    HRESULT Clone(IDrawing **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT CopyFrom(IDrawing *) override { return E_NOTIMPL; }
};

SymbolFileFunctions &functions()
{
    static SymbolFileFunctions installed;
    return installed;
}

std::map<std::u16string, COMPtr<IDrawing>> &cache()
{
    static std::map<std::u16string, COMPtr<IDrawing>> drawings;
    return drawings;
}

ORX::String symbolPath(const ORX::String &name)
{
    const ORX::String folder = GetSymbolsFolder();
    if (folder.empty())
        return {};
    // No separator is added between the two, so the folder is expected to end with one.
    return ORX::String(folder.narrow() + name.narrow());
}

} // namespace

bool IsBareFileName(const ORX::String &name)
{
    const std::u16string_view text(name.utf16());
    if (text.empty() || text == u"." || text == u"..")
        return false;
    for (char16_t c : text)
        if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

void SetSymbolFileFunctions(SymbolFileFunctions installed)
{
    functions() = std::move(installed);
}

namespace SymbolCache {

COMPtr<IDrawing> Lookup(const ORX::String &name)
{
    if (!IsBareFileName(name))
        return {};
    auto found = cache().find(name.utf16());
    if (found != cache().end())
        return found->second;
    if (!functions().load)
        return {};
    const ORX::String path = symbolPath(name);
    if (path.empty())
        return {};
    COMPtr<IDrawing> drawing = functions().load(path);
    // A failed load is not remembered, so the next lookup of that name tries the file again.
    if (drawing)
        cache()[name.utf16()] = drawing;
    return drawing;
}

ORX::String FileOf(const ORX::String &name)
{
    return IsBareFileName(name) ? symbolPath(name) : ORX::String();
}

bool Store(const ORX::String &name, IDrawing *drawing)
{
    if (!IsBareFileName(name) || !drawing)
        return false;
    if (functions().save)
    {
        const ORX::String path = symbolPath(name);
        if (path.empty() || !functions().save(path, drawing))
            return false;
    }
    // Replaces an entry of the same name; whoever holds a reference to the earlier drawing keeps
    // that one.
    cache()[name.utf16()] = COMPtr<IDrawing>(drawing);
    return true;
}

COMPtr<IDrawing> DefaultSymbol()
{
    // The first non-null result stays for good, so a maker installed after the first call no
    // longer changes the default symbol.
    static COMPtr<IDrawing> symbol;
    if (!symbol)
        symbol = functions().createDefault ? functions().createDefault() : COMPtr<IDrawing>(new EmptyDrawing);
    return symbol;
}

void Clear()
{
    // The default symbol and the installed functions stay in place.
    cache().clear();
}

} // namespace SymbolCache
