#pragma once
// The two members of a property of a dual interface, put then get as the type
// library lists them. Name, accessors and member identifier all come from the
// one token, so a table cannot pair a name with another property's identifier.
//
//   OV_DISP_PROPERTY(IOVDispGeoSphere, Radius)
//     -> DispPut<&IOVDispGeoSphere::put_Radius>("Radius", dispid::IOVDispGeoSphere::Radius),
//        DispGet<&IOVDispGeoSphere::get_Radius>("Radius", dispid::IOVDispGeoSphere::Radius)
#include "kernel/kernel_ids.h"
#include "platform/dispatch.h"

#define OV_DISP_PROPERTY(I, Name)                                \
  ::ov::DispPut<&::I::put_##Name>(#Name, ::ov::dispid::I::Name), \
      ::ov::DispGet<&::I::get_##Name>(#Name, ::ov::dispid::I::Name)
