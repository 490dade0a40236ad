#pragma once
// OVAssemblyMate: a relation between a named plane of one instance and a named
// plane of another, with a side and an offset it only stores. The planes and
// the instances' placements are resolved on first need (SolveMate) and kept.
//
// Plane paths run through sub-assemblies: "Arm:Top" is the plane Top of the
// part of the instance Arm of the instance's assembly; a run of ':' counts as one.
#include <string>
#include <vector>

#include "instance.h"
#include "platform/com_object.h"

namespace ov::part {

class Mate : public DualInterface<IOVAssemblyMate>,
             public SupportErrorInfoImpl<Mate>,
             public IOVPersistObject,
             public IOVPartObject {
 public:
  OV_INTERFACE_TABLE(Mate, OV_INTERFACE(IOVAssemblyMate), OV_INTERFACE_AS(IID_IDispatch, IOVAssemblyMate),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IPersist), OV_INTERFACE(IOVPersistObject),
                     OV_INTERFACE(IOVPartObject))
  static constexpr PartObjectKind kKind = PartObjectKind::Mate;
  static std::span<const IID* const> ErrorInfoInterfaces();
  PartObjectKind STDMETHODCALLTYPE Kind() override { return kKind; }

  // IOVAssemblyMate. A mate that a client made itself has no instances: its
  // instance getters hand out null and the others fail with E_FAIL.
  HRESULT STDMETHODCALLTYPE get_Is1(IOVInstance** instance) override;
  HRESULT STDMETHODCALLTYPE get_Is2(IOVInstance** instance) override;
  HRESULT STDMETHODCALLTYPE get_Plane1(IOVDispGeoPlane3** plane) override;
  HRESULT STDMETHODCALLTYPE get_Plane2(IOVDispGeoPlane3** plane) override;
  HRESULT STDMETHODCALLTYPE get_Offset(double* offset) override;
  HRESULT STDMETHODCALLTYPE get_Side(LONG* side) override;
  HRESULT STDMETHODCALLTYPE get_Pl1(IOVPlacement** placement) override;
  HRESULT STDMETHODCALLTYPE get_Pl2(IOVPlacement** placement) override;
  HRESULT STDMETHODCALLTYPE IsOn(IUnknown* nm, VARIANT_BOOL* Ret) override;
  HRESULT STDMETHODCALLTYPE OtherArg(IUnknown* is, IUnknown** Ret) override;

  // IPersist, IOVPersistObject (mate_record.cpp)
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override;

  // Holds both instances (counted); either not an instance of this server:
  // E_INVALIDARG.
  void SetMateData(IOVInstance* first, BSTR plane1, IOVInstance* second, BSTR plane2, LONG side, double offset);
  // Resolves both planes, then both placements; stops at the first failure.
  HRESULT SolveMate();

  // The counted references it holds, and their release, for the rings a
  // loaded graph may close through them (document_rings.cpp).
  std::vector<IUnknown*> Links() const;
  void CutLinks();

 private:
  Held<Instance> first_;
  Held<Instance> second_;
  std::u16string path1_;
  std::u16string path2_;
  LONG side_ = 0;
  double offset_ = 0.0;
  ComPtr<IOVDispGeoPlane3> plane1_;
  ComPtr<IOVDispGeoPlane3> plane2_;
  ComPtr<IOVPlacement> placement1_;
  ComPtr<IOVPlacement> placement2_;
};

// The plane at path below instance (see above). Fails with the failure of the
// first lookup that fails; E_NOINTERFACE when a part is neither a part nor an
// assembly.
ComPtr<IOVDispGeoPlane3> ResolvePlane(IOVInstance* instance, std::u16string_view path);

}  // namespace ov::part
