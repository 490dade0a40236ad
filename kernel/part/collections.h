#pragma once
// The automation collections of parts and assemblies.
//
// ParameterCollection and EquationCollection are embedded in their document
// and count on it: a client that holds a collection holds the document, so the
// collection can never outlive the object it lives in. GeometryCollection is
// an object of its own that holds its part for the same reason.
#include <cstddef>

#include "kernel/com_list.h"
#include "kernel/part_interfaces.h"
#include "platform/com_object.h"

namespace ov::part {

// The entry Remove(Pos) selects among count entries: Pos 1 or less the first,
// beyond the count the last. count must not be 0.
std::size_t SelectPosition(LONG pos, std::size_t count);

// The name of a parameter or equation element, from the slot its interface reads it at.
HRESULT ElementName(IOVParameterElement* element, BSTR* name);
HRESULT ElementName(IOVEquationElement* element, BSTR* name);

template <class Collection, class Element>
class ElementCollection : public DualInterface<Collection> {
 public:
  explicit ElementCollection(IUnknown& owner) : owner_(owner) {}
  ElementCollection(const ElementCollection&) = delete;
  ElementCollection& operator=(const ElementCollection&) = delete;

  // IUnknown: the collection answers IUnknown, IDispatch and Collection with
  // itself; its references are its owner's.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }

  // The collection interface
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_Item(BSTR Index, VARIANT* item) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** enumerator) override;
  HRESULT STDMETHODCALLTYPE Add(IDispatch* Elt) override;
  HRESULT STDMETHODCALLTYPE Remove(LONG Pos) override;

  // For the owner's CleanupPlan and records.
  void Clear() { items_.Clear(); }
  const ComList<Element>& Items() const { return items_; }
  ComList<Element>& Items() { return items_; }

 private:
  IUnknown& owner_;
  ComList<Element> items_;  // may hold null entries
};

using ParameterCollection = ElementCollection<IOVPartsParameters, IOVParameterElement>;
using EquationCollection = ElementCollection<IOVPartsEquations, IOVEquationElement>;

// The surfaces of a part as an automation collection. Count is the number of
// geometries the part had when the collection was made; the enumerator is made
// once and shared by every _NewEnum (each call resets it).
class GeometryCollection : public DualInterface<IOVPartGeometries>, public SupportErrorInfoImpl<GeometryCollection> {
 public:
  OV_INTERFACE_TABLE(GeometryCollection, OV_INTERFACE(IOVPartGeometries),
                     OV_INTERFACE_AS(IID_IDispatch, IOVPartGeometries), OV_INTERFACE(ISupportErrorInfo))
  static std::span<const IID* const> ErrorInfoInterfaces();

  GeometryCollection(IOVPart* part, LONG count) : part_(part), count_(count) {}

  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  // A failed lookup leaves the VARIANT empty.
  HRESULT STDMETHODCALLTYPE get_Item(BSTR Index, VARIANT* item) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** enumerator) override;

 private:
  ComPtr<IOVPart> part_;
  LONG count_;
  ComPtr<IEnumUnknown> surfaces_;
};

}  // namespace ov::part
