#pragma once
// InstanceCollection: an assembly's instances (newest first) and their names,
// embedded in the assembly and counting on it, as the parameter and equation
// collections do.
#include <deque>

#include "instance.h"
#include "name_map.h"

namespace ov::part {

class InstanceCollection : public DualInterface<IOVAssemblyInstances> {
 public:
  explicit InstanceCollection(IUnknown& owner) : owner_(owner) {}
  InstanceCollection(const InstanceCollection&) = delete;
  InstanceCollection& operator=(const InstanceCollection&) = delete;

  // IUnknown: IUnknown, IDispatch and IOVAssemblyInstances answer the
  // collection; its references are the assembly's.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }

  // IOVAssemblyInstances
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_Item(BSTR Index, VARIANT* item) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** enumerator) override;
  // A null part or placement is refused with E_INVALIDARG.
  HRESULT STDMETHODCALLTYPE Add(BSTR Name, IOVParts* part, IOVPlacement* Pl, IOVInstance** Ist1) override;
  // Releases the selected instance and drops its names; nothing to do on an
  // empty collection.
  HRESULT STDMETHODCALLTYPE Remove(LONG Pos) override;

  // For the assembly.
  const std::deque<Held<Instance>>& Instances() const { return instances_; }
  NameMap& Names() { return names_; }
  const NameMap& Names() const { return names_; }
  // For the assembly's loader: the instances read, newest first.
  void Replace(std::deque<Held<Instance>> instances) { instances_.swap(instances); }
  // The object named name (an instance, or whatever RenameElement named), or null.
  IUnknown* Find(BSTR name) const;

 private:
  IUnknown& owner_;
  std::deque<Held<Instance>> instances_;  // newest first
  NameMap names_;  // the instances' IOVInstance pointers, and what RenameElement names
};

}  // namespace ov::part
