#pragma once
// The interfaces of the persistence service, shared by the service and by every
// class that saves itself through it.
//
// A class takes part by answering IOVPersistObject (or, from outside the kernel,
// IOVPersistObjectD). Its Save is handed the service's IOVPersist and must call
// SetSchema exactly once and then Write its values in a fixed order; its Load
// calls GetSchema and Reads the values back in the same order. Labels are not
// stored, so order is the only key. Object pointers travel as VT_UNKNOWN (or
// VT_DISPATCH) values and lists of objects as SAFEARRAYs of VT_UNKNOWN; an object
// referenced twice comes back as one object.
//
// Every interface is a struct of pure virtual methods in the slot order of the
// published table.
#include "kernel/kernel_ids.h"
#include "platform/oleauto.h"
#include "platform/stream.h"
#include "platform/unknown.h"

// What an object sees of the service while it is saved or loaded. Write and
// SetSchema answer only during a save, Read and GetSchema only during a load;
// anything else answers E_FAIL.
struct IOVPersist : IDispatch {
  STDMETHOD(Write)(BSTR Label, VARIANT Data) = 0;
  STDMETHOD(SetSchema)(LONG Schema) = 0;
  // Data is cleared first, so it must hold a valid VARIANT (VT_EMPTY will do).
  STDMETHOD(Read)(BSTR Label, VARIANT* Data) = 0;
  STDMETHOD(GetSchema)(LONG* Schema) = 0;
};
OV_BIND_IID(IOVPersist);

// The service's own operations: graphs into and out of streams, compound-file
// storages and files. The storage and stream management methods and
// CreateFromStream answer E_NOTIMPL.
struct IOVPersistB : IDispatch {
  STDMETHOD(Save)(IUnknown* Stream, IUnknown* RootObject) = 0;
  STDMETHOD(Load)(IUnknown* Stream, IUnknown* RootObject) = 0;
  STDMETHOD(CreateStorage)(BSTR Path, IUnknown** Storage) = 0;
  STDMETHOD(OpenStorage)(BSTR Path, VARIANT_BOOL ReadOnly, IUnknown** Storage) = 0;
  STDMETHOD(CloseStorage)(IUnknown* Storage) = 0;
  STDMETHOD(CreateStream)(IUnknown* Storage, BSTR Path, IUnknown** Stream) = 0;
  STDMETHOD(OpenStream)(IUnknown* Storage, BSTR Path, VARIANT_BOOL ReadOnly, IUnknown** Stream) = 0;
  STDMETHOD(CloseStream)(IUnknown* Storage, IUnknown* Stream) = 0;
  STDMETHOD(SaveToStorage)(IUnknown* Storage, IUnknown* RootObject) = 0;
  STDMETHOD(LoadFromStorage)(IUnknown* Storage, IUnknown* RootObject) = 0;
  STDMETHOD(SaveToFile)(BSTR Filename, IUnknown* RootObject) = 0;
  STDMETHOD(LoadFromFile)(BSTR Filename, IUnknown* RootObject) = 0;
  STDMETHOD(SaveToStream)(IUnknown* St, IUnknown* RootObject) = 0;
  STDMETHOD(LoadFromStream)(IUnknown* St, IUnknown* RootObject) = 0;
  STDMETHOD(CreateFromStorage)(IUnknown* Storage, IUnknown** OutObject) = 0;
  STDMETHOD(CreateFromFile)(BSTR Filename, IUnknown** OutObject) = 0;
  STDMETHOD(CreateFromStream)(IUnknown* St, IUnknown** OutObject) = 0;
  STDMETHOD(Duplicate)(IUnknown* RootObject, IUnknown** OutObject) = 0;
};
OV_BIND_IID(IOVPersistB);

// Implemented by the kernel's own classes. Its identifier equals
// CLSID_OVGeoNurbsSurface (see kernel_ids.h). Called through the vtable only,
// although the type library marks it dual.
struct IOVPersistObject : IPersist {
  STDMETHOD(Save)(IOVPersist* Importer) = 0;
  STDMETHOD(Load)(IOVPersist* Exporter) = 0;
};
OV_BIND_IID(IOVPersistObject);

// The same contract for outside classes that name their class by ProgID.
struct IOVPersistObjectD : IDispatch {
  STDMETHOD(GetProgID)(BSTR* result) = 0;
  STDMETHOD(Save)(IOVPersist* PropBag) = 0;
  STDMETHOD(Load)(IOVPersist* PropBag) = 0;
};
OV_BIND_IID(IOVPersistObjectD);
