/*
 * Implements the assembly's COM methods. Most run inside ComBoundary, where failures are raised as
 * ComError or through RaiseIfFailed. Element names live in the instance collection's name map.
 * Parameters, equations and the user value live in the document state. Mates are kept newest
 * first, and each enumeration collects plain pointers into a vector before handing out an
 * enumerator.
 */
#include "assembly.h"

#include <vector>

#include "kernel/enum_array.h"

namespace ov::part {

std::span<const IID* const> Assembly::ErrorInfoInterfaces() {
  // The static array outlives every call, so the span handed back stays valid.
  static const IID* const kInterfaces[] = {&IID_IOVAssembly, &IID_IOVTransformable, &IID_DMRenderable,
                                           &IID_DMBoundingBox, &IID_DMMonikerSource};
  return kInterfaces;
}

// The assembly and the collections inside it: a name holds its element, so
// naming one of them would make the assembly hold itself.
bool Assembly::IsPartOfAssembly(IUnknown* object) {
  // Objects are compared by identity, so any interface pointer of the same object matches; the
  // instance collection is matched through its IOVAssemblyInstances pointer.
  const ComPtr<IUnknown> identity = IdentityOf(object);
  return state_.IsPartOfDocument(identity.get(), Identity()) ||
         identity.get() == static_cast<IOVAssemblyInstances*>(&instances_);
}

HRESULT Assembly::RenameElement(IUnknown* obj, BSTR NewName) {
  return ComBoundary([&] {
    NameMap& names = instances_.Names();
    // The old name is removed before the check, so an object refused below ends up with no name at
    // all.
    names.Remove(&Deref(obj));
    if (IsPartOfAssembly(obj)) return;
    names.Insert(obj, BstrUtf8(NewName));
  });
}

HRESULT Assembly::AddAttribute(IUnknown* obj) { return AttributeHolder::AddAttribute(obj); }

HRESULT Assembly::GetNameOfElement(IUnknown* obj, BSTR* NewName) {
  return ComBoundary([&] {
    // The out value is cleared first, so a failure while finding the name leaves it null.
    Deref(NewName) = nullptr;
    *NewName = BstrText(obj == Identity() ? std::string("Model") : instances_.Names().NameOf(obj)).Detach();
  });
}

// Each instance's part is cleaned once per instance, so a part shared by
// several instances is cleaned as often.
HRESULT Assembly::CleanupPlan() {
  return ComBoundary([&] {
    state_.Parameters().Clear();
    state_.Equations().Clear();
    // The instances are copied, so a part's cleanup that changes the collection cannot disturb
    // this loop.
    const std::deque<Held<Instance>> instances = instances_.Instances();
    for (const Held<Instance>& instance : instances) {
      ComPtr<IOVParts> part;
      RaiseIfFailed(instance->get_Part(part.Put()));
      // A null part is skipped, and so is the assembly itself, so an instance placing it cannot
      // make this method call itself.
      if (part && part.get() != static_cast<IOVParts*>(this)) RaiseIfFailed(part->CleanupPlan());
    }
  });
}

HRESULT Assembly::SaveAs(BSTR FileName) { return static_cast<IPersistFile*>(this)->Save(FileName, FALSE); }
HRESULT Assembly::LoadFrom(BSTR FileName) { return static_cast<IPersistFile*>(this)->Load(FileName, 0); }

HRESULT Assembly::get_Parameters(IOVPartsParameters** result) {
  return ComBoundary([&] { HandOut<IOVPartsParameters>(result, &state_.Parameters()); });
}

HRESULT Assembly::get_Equations(IOVPartsEquations** result) {
  return ComBoundary([&] { HandOut<IOVPartsEquations>(result, &state_.Equations()); });
}

HRESULT Assembly::get_Parts(BSTR, IOVParts**) { return E_NOTIMPL; }

HRESULT Assembly::get_Instances(IOVAssemblyInstances** result) {
  return ComBoundary([&] { HandOut<IOVAssemblyInstances>(result, &instances_); });
}

HRESULT Assembly::AddMate(IOVInstance* Is1, BSTR Plane1, IOVInstance* Is2, BSTR Plane2, LONG Side, double Offset) {
  return ComBoundary([&] {
    // The mate is solved before it is kept, so one whose solve fails is dropped and its failure
    // returned.
    const Held<Mate> mate = MakeHeld<Mate>();
    mate->SetMateData(Is1, Plane1, Is2, Plane2, Side, Offset);
    RaiseIfFailed(mate->SolveMate());
    // Pushed at the front to keep mates_ newest first, the order EnumMates lists them in.
    mates_.push_front(mate);
  });
}

HRESULT Assembly::EnumInstances(IEnumUnknown** items) {
  return ComBoundary([&] {
    std::vector<IUnknown*> list;
    for (const auto& instance : instances_.Instances()) list.push_back(instance->Self());
    HandOutEnumArray(&Deref(items), IID_OVInstancesTag, list);
  });
}

HRESULT Assembly::EnumMates(IEnumUnknown** items) {
  return ComBoundary([&] {
    std::vector<IUnknown*> list;
    for (const auto& mate : mates_) list.push_back(static_cast<IOVAssemblyMate*>(mate.get()));
    HandOutEnumArray(&Deref(items), IID_OVMatesTag, list);
  });
}

HRESULT Assembly::EnumElements(IEnumUnknown** items) {
  return ComBoundary([&] {
    const std::vector<IUnknown*> list(elements_.begin(), elements_.end());
    HandOutEnumArray(&Deref(items), IID_OVElementsTag, list);
  });
}

HRESULT Assembly::GetUserValue(LONG* value) {
  return ComBoundary([&] { Deref(value) = state_.userValue; });
}

// Not wrapped in ComBoundary: storing a number has no failure to turn into an HRESULT.
HRESULT Assembly::SetUserValue(LONG value) {
  state_.userValue = value;
  return S_OK;
}

HRESULT Assembly::FindInstance(BSTR name, IOVInstance** out) {
  return ComBoundary([&] {
    Deref(out) = nullptr;
    IUnknown* found = instances_.Find(name);
    // A name that finds an object without IOVInstance fails with E_FAIL just like a missing name;
    // out was cleared before the lookup.
    if (!found || FAILED(found->QueryInterface(IID_IOVInstance, reinterpret_cast<void**>(out))))
      throw ComError(E_FAIL);
  });
}

}  // namespace ov::part
