// The dispatch descriptions of the service's two dual interfaces.
#include "kernel/kernel_ids.h"
#include "persist_service.h"

// Describes IOVPersist to late-bound callers. Each entry binds a method to its dispatch id and
// name and adds a help string. The table is a function-local static built on the first call, and
// every later call returns that same object.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPersist>::Info() {
  namespace id = ov::dispid::IOVPersist;
  // The interface began as the exporter half of the service and keeps that text.
  static const DispInterfaceInfo info{
      IID_IOVPersist,
      "IOVPersist",
      {
          Described(DispMethod<&IOVPersist::Write>("Write", id::Write), "Writes Data with the label 'Label'."),
          Described(DispMethod<&IOVPersist::SetSchema>("SetSchema", id::SetSchema), "Sets the data schema."),
          Described(DispMethod<&IOVPersist::Read>("Read", id::Read), "Gets data stored under the the label 'Label'."),
          Described(DispMethod<&IOVPersist::GetSchema>("GetSchema", id::GetSchema), "Gets the data schema."),
      },
      "IOVExporter Interface"};
  // The reference is to a static that lives to the end of the program, so callers may keep it.
  return info;
}

// Lists all eighteen IOVPersistB methods that PersistService declares, including those it answers
// with E_NOTIMPL. None of these entries carries help text.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPersistB>::Info() {
  namespace id = ov::dispid::IOVPersistB;
  using I = IOVPersistB;
  // OpenStorage and OpenStream are the only entries that spell out types: VT_BOOL stands at the
  // position of their VARIANT_BOOL parameter.
  static const DispInterfaceInfo info{
      IID_IOVPersistB,
      "IOVPersistB",
      {
          DispMethod<&I::Save>("Save", id::Save),
          DispMethod<&I::Load>("Load", id::Load),
          DispMethod<&I::CreateStorage>("CreateStorage", id::CreateStorage),
          DispMethod<&I::OpenStorage, VT_EMPTY, VT_BOOL, VT_EMPTY>("OpenStorage", id::OpenStorage),
          DispMethod<&I::CloseStorage>("CloseStorage", id::CloseStorage),
          DispMethod<&I::CreateStream>("CreateStream", id::CreateStream),
          DispMethod<&I::OpenStream, VT_EMPTY, VT_EMPTY, VT_BOOL, VT_EMPTY>("OpenStream", id::OpenStream),
          DispMethod<&I::CloseStream>("CloseStream", id::CloseStream),
          DispMethod<&I::SaveToStorage>("SaveToStorage", id::SaveToStorage),
          DispMethod<&I::LoadFromStorage>("LoadFromStorage", id::LoadFromStorage),
          DispMethod<&I::SaveToFile>("SaveToFile", id::SaveToFile),
          DispMethod<&I::LoadFromFile>("LoadFromFile", id::LoadFromFile),
          DispMethod<&I::SaveToStream>("SaveToStream", id::SaveToStream),
          DispMethod<&I::LoadFromStream>("LoadFromStream", id::LoadFromStream),
          DispMethod<&I::CreateFromStorage>("CreateFromStorage", id::CreateFromStorage),
          DispMethod<&I::CreateFromFile>("CreateFromFile", id::CreateFromFile),
          DispMethod<&I::CreateFromStream>("CreateFromStream", id::CreateFromStream),
          DispMethod<&I::Duplicate>("Duplicate", id::Duplicate),
      },
      "IOVPersist Interface"};
  return info;
}
