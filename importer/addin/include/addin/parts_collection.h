#pragma once
// The parts collection of the CATIA file server: the automation view of its
// list of solids. It lives inside the server object and as long as it: its
// reference count is its own and reaching 0 frees nothing, so clients may
// release it as usual, but must not keep it past the server object.
#include "addin/ole_dm_interfaces.h"
#include "kernel/com_list.h"
#include "platform/com_object.h"

namespace ov {

class PartsCollection : public DualInterface<IOVCATIAPartsCollection> {
 public:
  explicit PartsCollection(ComList<IDispatch>& solids) : solids_(solids) {}
  PartsCollection(const PartsCollection&) = delete;
  PartsCollection& operator=(const PartsCollection&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return refs_ ? --refs_ : 0; }

  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_Item(LONG index, VARIANT* item) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** enumerator) override;

  // Appends item at the tail with one reference of its own.
  void Add(IDispatch* item);
  // Position counts from 1 and is clamped to the list: the first node that
  // holds the same object as the node there is unlinked and released.
  void Remove(LONG position);

 private:
  ULONG refs_ = 0;
  ComList<IDispatch>& solids_;
};

}  // namespace ov
