// The items of the plan's drawing as the show's edits change them: found by their owners (the owner the
// show file gave an item first), added at the end with their own owners and taken out, each change undone
// back to the same places and owners.

#include "kscore/model/DrawingItemActions.h"
#include "kscore/model/LayeredDrawing.h"
#include "tests/kscore/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An owner of plan items: any show object.
class Owner final : public ComObject<IUnknown>
{
};

// A plan item that can be told apart by name. It keeps a reference to its owner, if it has one,
// and its position plays no part in these tests.
class NamedItem final : public ComObject<IDrawingItem>
{
public:
    NamedItem(std::string name_, IUnknown *owner) : name(std::move(name_)), mOwner(owner) {}
    HRESULT GetOwner(IUnknown **out) override
    {
        *out = mOwner.get();
        // No owner is a normal answer, not a failure: the pointer is null and the result is
        // S_FALSE.
        if (!mOwner)
            return S_FALSE;
        // The caller receives a reference of its own and has to release it.
        mOwner->AddRef();
        return S_OK;
    }
    HRESULT GetPosition(double *x, double *y) override
    {
        *x = *y = 0.0;
        return S_OK;
    }
    HRESULT MoveTo(double, double) override { return S_OK; }
    const std::string name;

private:
    COMPtr<IUnknown> mOwner;
};

class DrawingItemActionsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the drawing is filled.
        ModelTest::SetUp();
        // As a show file leaves it: b's owner is the one the file gave it, not the item's own answer.
        drawing->InsertItem(0, a.get(), nullptr);
        // b itself answers that it has no owner, so the owner passed here must win. For a and c
        // null is passed and the drawing falls back on their own answer, the first owner; line has
        // neither and stays without one.
        drawing->InsertItem(1, b.get(), second.get());
        drawing->InsertItem(2, c.get(), nullptr);
        drawing->InsertItem(3, line.get(), nullptr);
    }
    // The items in the drawing's order, each with its owner's name.
    std::string Items()
    {
        std::string text;
        for (std::size_t i = 0; i < drawing->ItemCount(); ++i)
        {
            COMPtr<IDrawingItem> item = drawing->ItemAt(i);
            const COMPtr<IUnknown> owner = drawing->OwnerOf(item.get());
            // Owners are compared as IUnknown pointers, the type in which the drawing hands them
            // out.
            text += static_cast<NamedItem *>(item.get())->name + ":" +
                    (owner.get() == static_cast<IUnknown *>(first.get())    ? "first"
                     : owner.get() == static_cast<IUnknown *>(second.get()) ? "second"
                                                                            : "none") +
                    " ";
        }
        return text;
    }
    static std::vector<COMPtr<IDrawingItem>> List(std::initializer_list<NamedItem *> items)
    {
        // Each entry takes its own reference, so the list given to an action does not depend on
        // the fixture's pointers.
        std::vector<COMPtr<IDrawingItem>> list;
        for (NamedItem *item : items)
            list.emplace_back(static_cast<IDrawingItem *>(item));
        return list;
    }

    COMPtr<Owner> first{new Owner};
    COMPtr<Owner> second{new Owner};
    COMPtr<NamedItem> a{new NamedItem("a", first.get())};
    COMPtr<NamedItem> b{new NamedItem("b", nullptr)};
    COMPtr<NamedItem> c{new NamedItem("c", first.get())};
    COMPtr<NamedItem> line{new NamedItem("line", nullptr)};
    COMPtr<NamedItem> extra{new NamedItem("extra", second.get())};
    COMPtr<CLayeredDrawing> drawing{new CLayeredDrawing};
};

// The result follows the order of the owners asked for, and within one owner the order of the
// drawing. The second owner gives b, then the first gives a and c. The null owner between them
// matches nothing: line, which has no owner, is not found by it.
TEST_F(DrawingItemActionsTest, ItemsAreFoundOwnerByOwnerInTheDrawingsOrder)
{
    EXPECT_EQ(Items(), "a:first b:second c:first line:none ");
    const std::vector<COMPtr<IDrawingItem>> found = drawing->FindItemsByOwners(
        {COMPtr<IUnknown>(second.get()), COMPtr<IUnknown>(), COMPtr<IUnknown>(first.get())});
    std::vector<std::string> names;
    for (const COMPtr<IDrawingItem> &item : found)
        names.push_back(static_cast<NamedItem *>(item.get())->name);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(drawing->IndexOfItem(static_cast<IDrawingItem *>(c.get())), 2);
    EXPECT_EQ(drawing->IndexOfItem(static_cast<IDrawingItem *>(extra.get())), -1);
    // Four items take places 0 to 3, so 4 is just past the end and gives null.
    EXPECT_FALSE(drawing->ItemAt(4));
}

// Items already held are skipped when adding, and items not held are skipped when removing. An
// action answers S_FALSE when that leaves it nothing to change.
TEST_F(DrawingItemActionsTest, EachChangeIsUndoneToTheSamePlacesAndOwners)
{
    struct Case
    {
        const char *name;
        COMPtr<IAction> action;
        const char *undoName;
        HRESULT done; // S_FALSE: nothing to do, nothing changed
        const char *after;
    };
    // All actions are made while the drawing still has its first state, and each case leaves that
    // state behind it. The removal lists c before b and a, against the drawing's order, so undo
    // must put each item back by its place and not by its position in the list.
    const Case cases[] = {
        {"add a new item and one held",
         COMPtr<IAction>(new AddDrawingItemAction(drawing.get(), List({extra.get(), a.get()}))),
         "Add drawing items", S_OK, "a:first b:second c:first line:none extra:second "},
        {"add only held items", COMPtr<IAction>(new AddDrawingItemAction(drawing.get(), List({b.get()}))),
         "Add drawing items", S_FALSE, "a:first b:second c:first line:none "},
        {"remove three, one not held",
         COMPtr<IAction>(
             new DelDrawingItemAction(drawing.get(), List({c.get(), extra.get(), b.get(), a.get()}))),
         "Remove drawing item", S_OK, "line:none "},
        {"remove none held", COMPtr<IAction>(new DelDrawingItemAction(drawing.get(), List({extra.get()}))),
         "Remove drawing item", S_FALSE, "a:first b:second c:first line:none "},
    };
    // Holds owners as well as order, so an undo that put b back without its second owner would
    // show up here.
    const std::string before = Items();
    for (const Case &step : cases)
    {
        ORX::String name;
        step.action->GetName(&name);
        EXPECT_EQ(name.narrow(), step.undoName) << step.name;
        ASSERT_EQ(Do(step.action.get()), step.done) << step.name;
        EXPECT_EQ(Items(), step.after) << step.name;
        // Nothing was changed, so there is nothing to undo and the drawing is already as the next
        // case needs it.
        if (step.done != S_OK)
            continue;
        Undo(step.action.get());
        EXPECT_EQ(Items(), before) << step.name << ": undone";
        // Redo must work from the restored drawing and reach the same result, and it must be
        // possible to undo it again.
        ASSERT_EQ(Do(step.action.get()), S_OK) << step.name << ": redone";
        EXPECT_EQ(Items(), step.after) << step.name;
        Undo(step.action.get());
        EXPECT_EQ(Items(), before) << step.name;
    }
}

} // namespace
