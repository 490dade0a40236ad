#pragma once
// OVPlacement: a rigid transform p' = R p + t, identity when new. The rotation
// is stored as given (column by column) and never checked for orthonormality.
#include <array>

#include "document.h"
#include "platform/com_object.h"

// IOVPlacementMatrix shares IOVPlacement's pointer, and so its IDispatch.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVPlacementMatrix>::Info();

namespace ov {
class VrmlText;
}

namespace ov::part {

struct PlacementData {
  std::array<double, 3> translation{0.0, 0.0, 0.0};
  std::array<double, 9> rotation{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};  // m[3c + r] = R(r, c)
};

class Placement : public DualInterface<IOVPlacementMatrix>,
                  public SupportErrorInfoImpl<Placement>,
                  public IOVPlacementGL,
                  public DualInterface<IOVVrml>,
                  public IOVPersistObject,
                  public IOVPartObject {
 public:
  OV_INTERFACE_TABLE(Placement, OV_INTERFACE_AS(IID_IOVPlacement, IOVPlacementMatrix), OV_INTERFACE(IOVPlacementMatrix),
                     OV_INTERFACE_AS(IID_IDispatch, IOVPlacementMatrix), OV_INTERFACE(IOVPlacementGL),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVVrml), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IOVPartObject))
  static constexpr PartObjectKind kKind = PartObjectKind::Placement;
  static std::span<const IID* const> ErrorInfoInterfaces();
  PartObjectKind STDMETHODCALLTYPE Kind() override { return kKind; }

  // IOVPlacement, IOVPlacementMatrix
  HRESULT STDMETHODCALLTYPE set_Translation(double TX, double TY, double TZ) override;
  HRESULT STDMETHODCALLTYPE GetTranslation(double* translation) override;
  HRESULT STDMETHODCALLTYPE SetRotation(const double* rotation) override;
  HRESULT STDMETHODCALLTYPE GetRotation(double* rotation) override;

  // IOVPlacementGL: Translated by t, then Rotated about the rotation's axis.
  HRESULT STDMETHODCALLTYPE ApplyToRenderer(IUnknown* renderer) override;

  // IOVVrml (vrml_output.cpp): one line, the translation and the rotation.
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;
  // The same text written into a document's text (vrml_output.cpp).
  void WriteVrml(float version, VrmlText& text) const;

  // IPersist, IOVPersistObject (placement_record.cpp)
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override;

  const PlacementData& Data() const { return data_; }

 private:
  PlacementData data_;
};

}  // namespace ov::part
