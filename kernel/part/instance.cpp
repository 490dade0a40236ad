/*
 * Hands out an instance's part and placement through HandOut, and lets the adding assembly set
 * both.
 */
#include "instance.h"

namespace ov::part {

std::span<const IID* const> Instance::ErrorInfoInterfaces() {
  static const IID* const kInterfaces[] = {&IID_IOVInstance, &IID_IOVTransformable, &IID_DMRenderable,
                                           &IID_DMBoundingBox, &IID_DMMonikerSource};
  return kInterfaces;
}

HRESULT Instance::get_Part(IOVParts** part) {
  return ComBoundary([&] { HandOut(part, part_.get()); });
}

HRESULT Instance::get_Place(IOVPlacement** placement) {
  return ComBoundary([&] { HandOut(placement, placement_.get()); });
}

// Each call replaces the earlier pair; null is taken as given.
void Instance::Place(IOVParts* part, IOVPlacement* placement) {
  part_ = ComPtr<IOVParts>(part);
  placement_ = ComPtr<IOVPlacement>(placement);
}

}  // namespace ov::part
