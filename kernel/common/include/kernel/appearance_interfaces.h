#pragma once
// What the kernel asks of appearance attributes while it draws: IOVRenderAspect,
// found by QueryInterface on the objects of an entity's attribute list.
#include "kernel/kernel_ids.h"
#include "platform/oleauto.h"

struct IOVRenderAspect : IUnknown {
  // renderer: a DMGLRenderer passed as IUnknown. save non-zero pushes the
  // attribute groups the aspect changes, so RestoreAspect can pop them.
  STDMETHOD(ApplyAspect)(IUnknown* renderer, VARIANT_BOOL save) = 0;
  // Called for the same aspects in the same order as ApplyAspect.
  STDMETHOD(RestoreAspect)(IUnknown* renderer, VARIANT_BOOL restore) = 0;
};
OV_BIND_IID(IOVRenderAspect);
