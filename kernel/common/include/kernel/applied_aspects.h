#pragma once
// The appearance aspects applied around the drawing of an object that keeps
// an attribute list (topology entities, parts, assemblies, instances).
#include <vector>

#include "kernel/appearance_interfaces.h"
#include "kernel/attribute_holder.h"
#include "platform/com_ptr.h"

namespace ov {

// Applies, in list order, every attribute of an object that answers
// IOVRenderAspect, and restores the same aspects in the same (not reversed)
// order when it goes out of scope, so an error in between still leaves the
// renderer's state as it was. The aspects' own results are not looked at.
class AppliedAspects {
 public:
  AppliedAspects(const ComList<IUnknown>& attributes, IUnknown* renderer);
  AppliedAspects(const AttributeHolder& holder, IUnknown* renderer) : AppliedAspects(holder.Attributes(), renderer) {}
  ~AppliedAspects();
  AppliedAspects(const AppliedAspects&) = delete;
  AppliedAspects& operator=(const AppliedAspects&) = delete;

 private:
  IUnknown* renderer_;
  std::vector<ComPtr<IOVRenderAspect>> aspects_;
};

}  // namespace ov
