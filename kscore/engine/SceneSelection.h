#pragma once
// A selection a scene made (IScene::CreateSelection), or one read back from the clipboard: a copy of the
// scene's values at the time, the attributes chosen (none listed: every attribute) and which kinds of
// attribute it applies. It is the scene's item on the show's clipboard, pasted into scenes.
//
// Clipboard form (Write/Read): the entry name "Selected", u8 flags (bit 0 every attribute, bit 1
// intensities apply, bit 2 other attributes apply), u32 count, then per attribute its key (channel index
// << 16 | type) and its value widened to 32 bits. Keys rather than the writer's attribute indices travel,
// so a show of another layout reads the attributes it has; a selection read back lists the attributes it
// brought, so a paste into a larger show leaves the others alone.

#include "kscore/engine/IScene.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/model/AttributeValues.h"
#include "kscore/model/SceneData.h"
#include "platform/com/ComObject.h"

#include <vector>

class SceneSelection final : public ComObject<ISceneSelection, IClipboardItem>
{
public:
    // Entry name of the clipboard form.
    static constexpr const char *kEntryName = "Selected";

    // A copy of the values; ids null: every attribute.
    SceneSelection(const SceneData &values, DWORD count, const DWORD *ids, bool levels, bool attributes);
    // Empty, on the map, to read one back into: no attribute, neither kind.
    explicit SceneSelection(IChannelMap *map);

    // Copies the chosen values into the block, converted to its widths where its layout differs.
    void ApplyTo(SceneData &block) const;

    // ISceneSelection
    HRESULT Write(IBinOutStream *stream) override;
    HRESULT Read(IBinInStream *stream) override;

    // IClipboardItem
    HRESULT GetName(ORX::String *out) override;
    HRESULT GetDescription(ORX::String *out) override;
    bool SupportsKind(DWORD kind) override { return kind == IClipboardItem::kPasteIntoScenes; }

private:
    ~SceneSelection() override = default;

    static constexpr BYTE kAllFlag = 1;
    static constexpr BYTE kLevelsFlag = 2;
    static constexpr BYTE kAttributesFlag = 4;

    void copyOne(DWORD id, DWORD index, AttributeValues &target, const AttributeValues &source) const;

    SceneDataPtr mValues;
    std::vector<DWORD> mIds;
    bool mAll;
    bool mLevels;
    bool mAttributes;
};

// An empty selection on the map, to read one back from the clipboard; one reference for the caller.
HRESULT CreateSceneSelection(IChannelMap *map, ISceneSelection **out);
