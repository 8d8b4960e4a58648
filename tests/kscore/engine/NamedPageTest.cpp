// The show's pages share one shape: a named show object of its type with 32 held, whatever fills them.

#include "kscore/engine/ButtonPage.h"
#include "kscore/engine/SubMasterPage.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What a slot of a new page holds: nothing for a submaster entry, button i + 1 for a button page.
std::string SlotText(IContainer *held, DWORD i)
{
    // A failed GetItem and a successful one that hands out null both read "empty", so this text
    // does not tell the two apart.
    COMPtr<IUnknown> item;
    if (FAILED(held->GetItem(i, item.put())) || !item)
        return "empty";
    // An item that is no button reads "other", a text neither page kind expects, so a foreign
    // object in a slot fails the comparison.
    COMPtr<IKSButton> button = QueryAs<IKSButton>(item.get());
    if (!button)
        return "other";
    ORX::String label;
    button->GetLabel(&label);
    return label.narrow();
}

class NamedPageTest : public ModelTest
{
};

TEST_F(NamedPageTest, APageIsANamedObjectOfItsTypeWith32SlotsFilledByItsKind)
{
    struct Case
    {
        const char *kind;
        std::function<COMPtr<IUnknown>(const ORX::String &)> make;
        REFIID face;
        LONG type;
        // The slot's text for slot i.
        std::function<std::string(DWORD)> slot;
        // The face's own name and held.
        std::function<HRESULT(IUnknown *, ORX::String *)> name;
        std::function<HRESULT(IUnknown *, IContainer **)> held;
    };
    const Case cases[] = {
        {"submaster page",
         [](const ORX::String &name) {
             return COMPtr<IUnknown>(static_cast<ISubMasterPage *>(new SubMasterPage(name)));
         },
         ISubMasterPage::iid, 6, [](DWORD) { return std::string("empty"); },
         [](IUnknown *page, ORX::String *out) { return QueryAs<ISubMasterPage>(page)->GetName(out); },
         [](IUnknown *page, IContainer **out) { return QueryAs<ISubMasterPage>(page)->GetEntries(out); }},
        {"button page",
         [](const ORX::String &name) {
             return COMPtr<IUnknown>(static_cast<IButtonPage *>(new ButtonPage(name)));
         },
         IButtonPage::iid, 11, [](DWORD i) { return "Button " + std::to_string(i + 1); },
         [](IUnknown *page, ORX::String *out) { return QueryAs<IButtonPage>(page)->GetName(out); },
         [](IUnknown *page, IContainer **out) { return QueryAs<IButtonPage>(page)->GetButtons(out); }},
    };
    for (const Case &c : cases)
    {
        // Names the page kind in any failure below, which is why most of the checks carry no text
        // of their own.
        SCOPED_TRACE(c.kind);
        const COMPtr<IUnknown> page = c.make(ORX::String("Act 2"));
        for (REFIID iid : {c.face, INameableObject::iid, IKSObject::iid})
        {
            COMPtr<IUnknown> face;
            EXPECT_EQ(page->QueryInterface(iid, face.putVoid()), S_OK);
        }
        EXPECT_EQ(QueryAs<IKSObject>(page.get())->GetObjectType(), c.type);

        ORX::String name;
        ASSERT_EQ(c.name(page.get(), &name), S_OK);
        EXPECT_EQ(name, ORX::String("Act 2"));
        EXPECT_EQ(c.name(page.get(), nullptr), E_POINTER);
        ORX::String renamed("Finale");
        ASSERT_EQ(QueryAs<INameableObject>(page.get())->SetName(&renamed), S_OK);
        // The result is not checked: name still holds "Act 2" from the read above, so a call that
        // writes nothing fails the comparison that follows.
        c.name(page.get(), &name);
        EXPECT_EQ(name, renamed) << "one name for both faces";

        COMPtr<IContainer> held;
        ASSERT_EQ(c.held(page.get(), held.put()), S_OK);
        EXPECT_EQ(c.held(page.get(), nullptr), E_POINTER);
        // Starting at 0 makes a GetCount that writes nothing stop at the assertion, rather than
        // let the slot loop run zero times and pass.
        DWORD count = 0;
        held->GetCount(&count);
        ASSERT_EQ(count, 32u);
        // Slots count from 0 but button labels from 1: on the button page slot 0 must read "Button
        // 1" and slot 31 "Button 32". The submaster page must read "empty" in all 32.
        for (DWORD i = 0; i < count; ++i)
            EXPECT_EQ(SlotText(held.get(), i), c.slot(i)) << "slot " << i;
    }
}

} // namespace
