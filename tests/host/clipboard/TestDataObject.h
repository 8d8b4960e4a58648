/*
 * Offer enters each format twice, in the part's list that EnumFormatEtc hands out and in the byte
 * map that GetData reads, so that what is offered can be rendered. QueryInterface answers the
 * object's own interfaces and passes the rest to the part, which is how IZAFDataObjectInner is
 * reached. The object starts with no references and deletes itself in the last Release, so it has
 * to be made with new and held at once, before Offer or any other call that takes a passing
 * reference.
 */
#pragma once
// A client data object for the clipboard tests: it aggregates the host's data-object part for its
// formats, renders its own data from a table and tells the test when it is gone.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IZAFDataObject.h"

#include <cstring>
#include <map>
#include <string>

class TestDataObject final : public IZAFDataObjectFlush
{
public:
    struct Options
    {
        // When false, QueryInterface does not answer for IZAFDataObjectFlush itself, and flush has
        // no effect.
        bool answersFlush = true;
        WORD flush = 0;
        HRESULT enumFailure = S_OK; // when set, EnumFormatEtc answers it
    };

    // destroyed may be null; otherwise it must outlive the object, whose destructor writes to it.
    TestDataObject(IZAFDataObjectClass *dataObjectClass, Options options, bool *destroyed)
        : mOptions(options), mDestroyed(destroyed)
    {
        dataObjectClass->CreateDataObject(this, mInner.put());
    }

    // Offers the format and the bytes it renders to.
    void Offer(CLIPFORMAT format, std::string bytes)
    {
        FORMATETC record;
        record.cfFormat = format;
        // The queried face counts on this object and is dropped at the end of the statement, so a
        // caller without a reference of its own would see the object deleted here.
        QueryAs<IZAFDataObjectInner>(this)->AddFormat(&record);
        mData[format] = std::move(bytes);
    }

    int GetDataCalls() const { return mGetDataCalls; }
    ULONG References() const { return mRefs; }

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IDataObject is answered here and not by the part, so that GetData reaches the byte map;
        // the part would refuse it.
        if (iid == IID_IUnknown || iid == IDataObject::iid ||
            (iid == IZAFDataObjectFlush::iid && mOptions.answersFlush))
        {
            *out = static_cast<IZAFDataObjectFlush *>(this);
            AddRef();
            return S_OK;
        }
        // mInner is still null if the part asks for an interface while the constructor is creating
        // it.
        return mInner ? mInner->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetData(FORMATETC *format, STGMEDIUM *medium) override
    {
        // Counts refused requests too.
        ++mGetDataCalls;
        const auto found = mData.find(format->cfFormat);
        // tymed is a set of bits, so a request naming several media passes if memory is among
        // them, while TYMED_NULL fails.
        if (found == mData.end() || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = GlobalAlloc(GMEM_MOVEABLE, found->second.size());
        std::memcpy(GlobalLock(medium->hGlobal), found->second.data(), found->second.size());
        GlobalUnlock(medium->hGlobal);
        // With no release object named, whoever receives the medium owns the block and frees it
        // through ReleaseStgMedium.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC *) override { return E_NOTIMPL; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC **out) override
    {
        if (FAILED(mOptions.enumFailure))
            return mOptions.enumFailure;
        return QueryAs<IZAFDataObjectInner>(this)->EnumFormatEtc(direction, out);
    }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
    HRESULT GetFlushOnRelease(WORD *flush) override
    {
        *flush = mOptions.flush;
        return S_OK;
    }

private:
    ~TestDataObject()
    {
        // The part goes before the flag is set, so a true flag means that both are gone.
        mInner.reset();
        if (mDestroyed)
            *mDestroyed = true;
    }

    Options mOptions;
    bool *mDestroyed;
    COMPtr<IUnknown> mInner;
    std::map<CLIPFORMAT, std::string> mData;
    int mGetDataCalls = 0;
    ULONG mRefs = 0;
};
