#pragma once
// OVToleranceAttr: an attribute that records the tolerance used for an entity
// and the largest error seen on it. Clients hang it in attribute lists; no
// class of the kernel creates one.
#include "kernel/persist_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

namespace ov::topology {

// Its interfaces come in the published order, then IPersist and IDispatch,
// which the published list leaves out: without IPersist the persistence
// service could not write a reference to it, so no attribute list holding one
// could be saved.
class ToleranceAttr : public IOVPersistObject,
                      public SupportErrorInfoImpl<ToleranceAttr>,
                      public DualInterface<IOVToleranceAttr> {
 public:
  OV_INTERFACE_TABLE(ToleranceAttr, OV_INTERFACE(IOVPersistObject), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVToleranceAttr), OV_INTERFACE(IPersist),
                     OV_INTERFACE_AS(IID_IDispatch, IOVToleranceAttr))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVToleranceAttr};
    return list;
  }

  // IOVToleranceAttr
  HRESULT STDMETHODCALLTYPE put_Tolerance(double newVal) override;
  HRESULT STDMETHODCALLTYPE get_Tolerance(double* pVal) override;
  HRESULT STDMETHODCALLTYPE put_MaximalError(double newVal) override;
  HRESULT STDMETHODCALLTYPE get_MaximalError(double* pVal) override;

  // IOVPersistObject: schema 1, then Tolerance and MaximalError as VT_R8.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* Importer) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* Exporter) override;

 private:
  double tolerance_ = 0.0;
  double maximalError_ = 0.0;
};

}  // namespace ov::topology
