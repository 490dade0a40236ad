// The pointer moniker. It names an object that is already running, so binding
// is a QueryInterface on the held pointer; it has no display name and no
// stored form, and it composes with nothing (there is no generic composite).
#include <cstdint>

#include "platform/com_object.h"
#include "platform/moniker.h"

namespace {

// Keeps the target in a ComPtr for the moniker's lifetime, and every binding goes straight to it.
// The methods that take a bind context ignore it.
class PointerMoniker : public IMoniker {
 public:
  OV_INTERFACE_TABLE(PointerMoniker, OV_INTERFACE(IMoniker), OV_INTERFACE(IPersistStream), OV_INTERFACE(IPersist))

  explicit PointerMoniker(IUnknown* target) : target_(target) {}

  // IPersist, IPersistStream: a pointer cannot be written out.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override {
    if (!pClassID) return E_POINTER;
    *pClassID = CLSID_PointerMoniker;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

  // IMoniker
  HRESULT STDMETHODCALLTYPE BindToObject(IBindCtx*, IMoniker* pmkToLeft, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pmkToLeft) return E_UNEXPECTED;  // a pointer is complete on its own
    // Binding is only a QueryInterface on the target, so riid must name an interface the target
    // itself answers.
    return target_->QueryInterface(riid, ppv);
  }
  // There is no separate storage for a running object, so this binds exactly as BindToObject does.
  HRESULT STDMETHODCALLTYPE BindToStorage(IBindCtx* pbc, IMoniker* pmkToLeft, REFIID riid, void** ppv) override {
    return BindToObject(pbc, pmkToLeft, riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE Reduce(IBindCtx*, DWORD, IMoniker** ppmkToLeft, IMoniker** ppmkReduced) override {
    if (!ppmkReduced) return E_POINTER;
    if (ppmkToLeft) *ppmkToLeft = nullptr;
    *ppmkReduced = this;
    AddRef();
    return MK_S_REDUCED_TO_SELF;
  }
  HRESULT STDMETHODCALLTYPE ComposeWith(IMoniker*, BOOL fOnlyIfNotGeneric, IMoniker** ppmkComposite) override {
    if (!ppmkComposite) return E_POINTER;
    *ppmkComposite = nullptr;
    // With fOnlyIfNotGeneric the caller learns that only a generic composite would do. Otherwise
    // E_NOTIMPL, because no composite is ever built.
    return fOnlyIfNotGeneric ? MK_E_NEEDGENERIC : E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Enum(BOOL, IEnumMoniker** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;  // not a composite: nothing to enumerate
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsEqual(IMoniker* other) override {
    if (!other) return E_INVALIDARG;
    DWORD kind = MKSYS_NONE;
    // Only another pointer moniker can match. kind starts as MKSYS_NONE, so a failed query also
    // yields S_FALSE.
    if (FAILED(other->IsSystemMoniker(&kind)) || kind != MKSYS_POINTERMONIKER) return S_FALSE;
    ov::ComPtr<IUnknown> theirs;
    // No bind context is passed. This works for this class because its BindToObject ignores the
    // context.
    if (FAILED(other->BindToObject(nullptr, nullptr, IID_IUnknown, theirs.PutVoid()))) return S_FALSE;
    // Comparing IUnknown identities makes monikers that hold different interfaces of one object
    // equal.
    return theirs.get() == Identity().get() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Hash(DWORD* pdwHash) override {
    if (!pdwHash) return E_POINTER;
    *pdwHash = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(Identity().get()));
    return S_OK;
  }
  // The target is already running by construction, so this always answers S_OK.
  HRESULT STDMETHODCALLTYPE IsRunning(IBindCtx*, IMoniker*, IMoniker*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Inverse(IMoniker** ppmk) override { return Refuse(ppmk, MK_E_NOINVERSE); }
  HRESULT STDMETHODCALLTYPE CommonPrefixWith(IMoniker* other, IMoniker** ppmkPrefix) override {
    if (!ppmkPrefix) return E_POINTER;
    *ppmkPrefix = nullptr;
    // A null other makes IsEqual return E_INVALIDARG, and that also lands on MK_E_NOPREFIX. An
    // equal moniker is its own whole prefix (MK_S_US).
    if (IsEqual(other) != S_OK) return MK_E_NOPREFIX;
    *ppmkPrefix = this;
    AddRef();
    return MK_S_US;
  }
  HRESULT STDMETHODCALLTYPE RelativePathTo(IMoniker*, IMoniker** ppmkRelPath) override {
    return Refuse(ppmkRelPath, E_NOTIMPL);
  }
  HRESULT STDMETHODCALLTYPE GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* ppszDisplayName) override {
    if (ppszDisplayName) *ppszDisplayName = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG* pchEaten,
                                             IMoniker** ppmkOut) override {
    if (pchEaten) *pchEaten = 0;
    return Refuse(ppmkOut, E_NOTIMPL);
  }
  HRESULT STDMETHODCALLTYPE IsSystemMoniker(DWORD* pdwMksys) override {
    if (!pdwMksys) return E_POINTER;
    *pdwMksys = MKSYS_POINTERMONIKER;
    return S_OK;
  }

 private:
  // Clears a required out-moniker, then returns the given refusal. It returns E_POINTER when there
  // is nowhere to write.
  static HRESULT Refuse(IMoniker** out, HRESULT hr) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return hr;
  }
  // Two monikers of one object compare equal whichever interface they hold.
  ov::ComPtr<IUnknown> Identity() const {
    ov::ComPtr<IUnknown> identity;
    // The identity is the IUnknown pointer, which is the same for every interface of one object.
    target_->QueryInterface(IID_IUnknown, identity.PutVoid());
    return identity;
  }

  ov::ComPtr<IUnknown> target_;
};

}  // namespace

// A null ppmk or a null punk gives E_INVALIDARG, and ppmk is cleared first when present. punk goes
// to the PointerMoniker constructor, and the caller receives an IMoniker.
HRESULT CreatePointerMoniker(IUnknown* punk, IMoniker** ppmk) {
  if (!ppmk) return E_INVALIDARG;
  *ppmk = nullptr;
  if (!punk) return E_INVALIDARG;
  return ov::ComObject<PointerMoniker>::CreateInstance(IID_IMoniker, reinterpret_cast<void**>(ppmk), punk);
}
