// A scene's selection on the system clipboard (offscreen): offered under "SceneDataAttributes", read back
// and pasted into a scene of the same show or of a show laid out otherwise, from the copying program's
// data object or from the data it left on the clipboard; damaged or foreign data is refused and the scene
// stays as it was.

#include "kscore/engine/SceneDataObject.h"
#include "kscore/engine/Scene.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/AttributeValues.h"
#include "platform/owl/ClipboardMimeData.h"
#include "platform/owl/OleClipboard.h"
#include "tests/kscore/engine/EngineTestSupport.h"
#include "tests/kscore/model/ModelTestSupport.h"
#include "tests/zafcore/messages/MessageWorld.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Scenes with known value patterns are copied from one show and pasted into the same show or a
// differently laid out one, then compared attribute by attribute. Filled makes a scene, Copy puts
// its selection on the clipboard, PasteSceneSelection writes it into a target, and ValuesOf reads
// the result. The Qt and OLE calls act on the same clipboard, so PutBytes can plant raw data
// through Qt that the OLE side then reads. That clipboard outlives a single test, which is why it
// is cleared before and after each one.
class SceneDataObjectTest : public ModelTest
{
protected:
    SceneDataObjectTest()
    {
        // The copying show: a dimmer with red, a 16-bit dimmer with a 16-bit pan. The other show: the first
        // channel alike, an 8-bit dimmer with a tilt in place of the second, and a third channel.
        source->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}});
        // Channel 1's intensity is in both shows but 16 bits wide here and 8 bits there, so
        // pasting it must convert the width. The pan has no counterpart in the other show, and
        // that show's tilt and third channel have none here.
        source->AddChannel({{kAttributeIntensity, kImpl16}, {kAttributePan, kImpl16}});
        other->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeRed, kImpl8}});
        other->AddChannel({{kAttributeIntensity, kImpl8}, {kAttributeTilt, kImpl8}});
        other->AddChannel({{kAttributeIntensity, kImpl8}});
    }
    void SetUp() override
    {
        ModelTest::SetUp();
        ASSERT_NE(SceneDataAttributesFormat(), 0);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override { QGuiApplication::clipboard()->clear(); }

    // A scene on the map whose attribute i holds base + i * step (in its own width).
    static COMPtr<Scene> Filled(FakeChannelMap *map, DWORD base, DWORD step)
    {
        COMPtr<Scene> scene(CreateScene(map));
        SceneDataPtr look(SceneData::Create(map));
        // The values are written into the separate look through this view; the scene changes only
        // when SetValues takes the whole look.
        AttributeValues values(nullptr, look.get());
        for (DWORD i = 0; i < map->GetAttributeCount(); ++i)
            values.SetValue(i, base + i * step);
        scene->SetValues(*look);
        return scene;
    }
    // Returns one 32-bit value per attribute in map order, widened from the attribute's own width,
    // so a whole scene can be compared with a single vector comparison.
    static std::vector<DWORD> ValuesOf(Scene *scene)
    {
        SceneDataPtr copy(SceneData::Create(scene->GetChannelMap()));
        scene->GetValues(*copy);
        const AttributeValues values(nullptr, copy.get());
        std::vector<DWORD> all;
        for (DWORD i = 0; i < scene->GetChannelMap()->GetAttributeCount(); ++i)
            all.push_back(values.GetValue(i));
        return all;
    }
    // The scene's data object, put on the clipboard.
    static COMPtr<IDataObject> Copy(Scene *scene, std::vector<DWORD> ids, bool levels, bool attributes)
    {
        COMPtr<ISceneSelection> selection;
        // No ids means every attribute, passed as a count of 0 with an explicit null because
        // data() of an empty vector need not be null. The checks are EXPECT because ASSERT returns
        // without a value and does not compile in a function that returns one.
        EXPECT_EQ(scene->CreateSelection(static_cast<DWORD>(ids.size()), ids.empty() ? nullptr : ids.data(),
                                         levels, attributes, selection.put()),
                  S_OK);
        COMPtr<IDataObject> data;
        EXPECT_EQ(SceneDataObject::Create(selection.get(), data.put()), S_OK);
        EXPECT_EQ(OleSetClipboard(data.get()), S_OK);
        return data;
    }
    // Puts bytes under the scene format without going through SceneDataObject, so a test can offer
    // content that a real copy would not produce.
    static void PutBytes(const Bytes &bytes)
    {
        auto *data = new QMimeData;
        // The length is passed explicitly, so zero bytes inside the data do not end it and an
        // empty vector gives an empty entry.
        data->setData(
            ClipboardMimeType(SceneDataAttributesFormat()),
            QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }

    COMPtr<FakeChannelMap> source{new FakeChannelMap};
    COMPtr<FakeChannelMap> other{new FakeChannelMap};
};

TEST_F(SceneDataObjectTest, OffersTheSelectionUnderItsFormatAlone)
{
    COMPtr<Scene> scene = Filled(source.get(), 7, 1);
    COMPtr<IDataObject> data = Copy(scene.get(), {}, true, true);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(),
              QStringList({QStringLiteral("application/x-kestrane-SceneDataAttributes")}));
    // S_OK means the data object itself is still on the clipboard, not merely data left behind by
    // it.
    EXPECT_EQ(OleIsCurrentClipboard(data.get()), S_OK);

    COMPtr<IEnumFORMATETC> formats;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, formats.put()), S_OK);
    FORMATETC format[2];
    ULONG fetched = 0;
    // Two are requested and one exists: an enumerator reports a short delivery with S_FALSE and
    // gives the real number in fetched.
    EXPECT_EQ(formats->Next(2, format, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    EXPECT_EQ(format[0].cfFormat, SceneDataAttributesFormat());
    EXPECT_EQ(format[0].tymed, TYMED_HGLOBAL);
    EXPECT_EQ(data->QueryGetData(&format[0]), S_OK);

    FORMATETC text;
    text.cfFormat = CF_UNICODETEXT;
    STGMEDIUM medium;
    EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
    // A refused GetData must leave the medium empty, so the caller has nothing to release.
    EXPECT_EQ(data->GetData(&text, &medium), DV_E_FORMATETC);
    EXPECT_EQ(medium.hGlobal, nullptr);
}

TEST_F(SceneDataObjectTest, ASelectionOnTheClipboardPastesIntoAScene)
{
    // One non-level and one level attribute, so the kind flags split them: with levels only just
    // secondLevel is pasted, with attributes only just red, although both ids are selected in each
    // case.
    const DWORD red = MakeAttributeKey(0, kAttributeRed);
    const DWORD secondLevel = MakeAttributeKey(1, kAttributeIntensity);
    struct Case
    {
        const char *name;
        bool otherShow;
        // The copying object let go, its data left on the clipboard.
        bool flushed;
        std::vector<DWORD> ids; // none: every attribute
        bool levels;
        bool attributes;
    };
    const Case cases[] = {
        {"every value, same show", false, false, {}, true, true},
        {"every value, another show", true, false, {}, true, true},
        {"every value, same show, flushed", false, true, {}, true, true},
        {"every value, another show, flushed", true, true, {}, true, true},
        {"two attributes, levels only, another show, flushed", true, true, {red, secondLevel}, true, false},
        {"two attributes, attributes only, same show", false, false, {red, secondLevel}, false, true},
    };
    for (const Case &c : cases)
    {
        // The four bytes differ, and so does each attribute: index 2 holds 0x10203040 + 2 *
        // 0x01010101 = 0x12223242. A value taken from the wrong index or the wrong bytes therefore
        // shows up.
        COMPtr<Scene> copied = Filled(source.get(), 0x10203040, 0x01010101);
        // The returned reference is dropped at once, so the clipboard alone keeps the data object
        // alive until the paste or the flush.
        Copy(copied.get(), c.ids, c.levels, c.attributes);
        if (c.flushed)
        {
            ASSERT_EQ(OleFlushClipboard(), S_OK) << c.name;
        }
        // A later edit of the copied scene does not reach the clipboard.
        copied->SetLevelByIndex(0, 1);

        FakeChannelMap *targetMap = c.otherShow ? other.get() : source.get();
        // No byte of a copied value is 0xA0, so an attribute the paste left alone can be told from
        // one it wrote.
        COMPtr<Scene> pasted = Filled(targetMap, 0xA0A0A0A0, 0);
        COMPtr<IDataObject> onClipboard;
        ASSERT_EQ(OleGetClipboard(onClipboard.put()), S_OK) << c.name;
        ASSERT_EQ(PasteSceneSelection(onClipboard.get(), pasted.get()), S_OK) << c.name;

        const std::vector<DWORD> values = ValuesOf(pasted.get());
        for (DWORD i = 0; i < targetMap->GetAttributeCount(); ++i)
        {
            const AttributeDescriptor &at = targetMap->GetAttributeDescriptors()[i];
            const DWORD key = at.mAttributeID;
            // Attributes are matched by key, that is by channel and type, not by position. In the
            // other show the tilt and the third channel give kNoIndex here and must keep their old
            // value.
            const DWORD from = source->AttributeIndex(key);
            const bool chosen = c.ids.empty() || std::find(c.ids.begin(), c.ids.end(), key) != c.ids.end();
            // The levels flag governs intensities and the attributes flag governs the rest; an
            // attribute is pasted only if its id and its kind are both selected.
            const bool kind = AttributeKeyType(key) == kAttributeIntensity ? c.levels : c.attributes;
            DWORD expected = WidenValue(at.mImpl, NarrowValue(at.mImpl, 0xA0A0A0A0));
            if (from != kNoIndex && chosen && kind)
            {
                // The copied value as the source held it, then in the target's width.
                const DWORD width = source->GetAttributeDescriptors()[from].mImpl;
                const DWORD held = WidenValue(width, NarrowValue(width, 0x10203040 + from * 0x01010101));
                expected = WidenValue(at.mImpl, NarrowValue(at.mImpl, held));
            }
            EXPECT_EQ(values[i], expected) << c.name << ", attribute " << i;
        }
    }
}

TEST_F(SceneDataObjectTest, DamagedOrForeignDataIsRefusedAndLeavesTheSceneAsItWas)
{
    // A complete stream holding the entry and the words.
    auto form = [](const char *entry, BYTE flags, DWORD count, const std::vector<DWORD> &words) {
        return StreamOf(SelectionFormBytes(entry, flags, count, words));
    };
    const DWORD key = MakeAttributeKey(0, kAttributeIntensity);
    const Bytes good = form("Selected", 6, 1, {key, 0xFFFFFFFF});
    Bytes badHeader = good;
    // Flipping all eight bits is certain to change the byte, whatever it held.
    badHeader[0] ^= 0xFF;
    enum class Put
    {
        // An empty clipboard does not offer the format at all, whereas the "no bytes" case offers
        // it with a length of zero; both must be refused.
        Nothing,
        Text,
        Bytes
    };
    struct Case
    {
        const char *name;
        Put put;
        Bytes bytes;
    };
    // Apart from the first four, each case departs from the good form in one respect, so a refusal
    // points to that respect. The oversized count is followed by a single key and value.
    const Case cases[] = {
        {"empty clipboard", Put::Nothing, {}},
        {"text only", Put::Text, {}},
        {"no bytes", Put::Bytes, {}},
        {"not a stream", Put::Bytes, {'S', 'e', 'l', 'e', 'c', 't', 'e', 'd'}},
        {"another stream header", Put::Bytes, badHeader},
        {"another entry", Put::Bytes, form("Values", 6, 1, {key, 0xFFFFFFFF})},
        {"more attributes than a show has", Put::Bytes, form("Selected", 6, kMaxAttributes + 1, {key, 1})},
        {"cut short", Put::Bytes, Bytes(good.begin(), good.end() - 2)},
    };
    COMPtr<Scene> scene = Filled(source.get(), 0x30303030, 0);
    const std::vector<DWORD> before = ValuesOf(scene.get());
    // The good form itself pastes: the refusals below are the damage's.
    PutBytes(good);
    COMPtr<IDataObject> data;
    ASSERT_EQ(OleGetClipboard(data.put()), S_OK);
    // A scene of its own takes the good paste, so the one compared in the loop is still as it was
    // when before was read. It starts at 0, which makes the pasted value visible.
    COMPtr<Scene> accepting = Filled(source.get(), 0, 0);
    ASSERT_EQ(PasteSceneSelection(data.get(), accepting.get()), S_OK);
    EXPECT_EQ(ValuesOf(accepting.get())[0], WidenValue(kImpl8, NarrowValue(kImpl8, 0xFFFFFFFF)));

    for (const Case &c : cases)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Clearing first keeps the previous case's data from being read again and is the whole
        // setup for the empty case.
        clipboard->clear();
        if (c.put == Put::Text)
            clipboard->setText(QStringLiteral("Selected"));
        else if (c.put == Put::Bytes)
            PutBytes(c.bytes);
        // Fetching the data object succeeds even for an empty clipboard; the refusal has to come
        // from reading it.
        ASSERT_EQ(OleGetClipboard(data.put()), S_OK) << c.name;
        COMPtr<ISceneSelection> selection;
        EXPECT_TRUE(FAILED(ReadSceneSelection(data.get(), source.get(), selection.put()))) << c.name;
        EXPECT_FALSE(selection) << c.name;
        EXPECT_TRUE(FAILED(PasteSceneSelection(data.get(), scene.get()))) << c.name;
        // Comparing the whole scene also catches a paste that wrote some values before it failed.
        EXPECT_EQ(ValuesOf(scene.get()), before) << c.name;
    }
}

} // namespace
