#pragma once
// The base of the core's view classes: a display name, the document class it belongs to, its view
// flags, and the framework's view-class part aggregated inside it (which answers the view-class faces
// this base does not, such as IViewClassAggBase). Each view class supplies its class id and its views.
// Reference counted; made with no reference.

#include "platform/OrxString.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IDocView.h"

// IUnknown, IZAFClassObject, IDocViewClass and IViewClass here; any other face is the part's.
class OwlDocViewClassBase : public ComObject<IViewClass, Also<IDocViewClass>, Also<IZAFClassObject>>
{
public:
    OwlDocViewClassBase(const ORX::String &name, DWORD documentClassId, DWORD viewFlags);
    OwlDocViewClassBase(const OwlDocViewClassBase &) = delete;
    OwlDocViewClassBase &operator=(const OwlDocViewClassBase &) = delete;

    // No category.
    HRESULT GetCategory(const GUID **category) override;
    // The display name, as GetName gives it.
    HRESULT GetClassName(ORX::String *name) override;
    HRESULT GetName(IAutoORXString *name) override;
    // Null and E_NOTIMPL unless a view class has menu information.
    HRESULT GetMenuInfo(HMODULE *module, ViewMenuInfo *info) override;
    HRESULT GetFlags(DWORD *flags) override;

    DWORD DocumentClassId() const { return mDocumentClassId; }
    // The framework's view-class part (its inner IUnknown), null when the framework made none.
    IUnknown *Part() const { return mPart.get(); }

protected:
    // Lets the part go.
    ~OwlDocViewClassBase() override;

private:
    // Ids it does not answer go to the aggregated part, when there is one.
    HRESULT QueryMore(REFIID iid, void **out) override;

    ORX::String mName;
    COMPtr<IUnknown> mPart;
    DWORD mDocumentClassId;
    DWORD mViewFlags;
};
