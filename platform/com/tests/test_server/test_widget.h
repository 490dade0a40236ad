#pragma once
// The interfaces and classes of the server built only for the runtime's tests.
#include "platform/oleauto.h"

struct ITestWidget : IDispatch {
  STDMETHOD(get_Value)(double* value) = 0;
  STDMETHOD(put_Value)(double value) = 0;
  STDMETHOD(Add)(double a, double b, double* sum) = 0;
  STDMETHOD(Describe)(BSTR prefix, BSTR* text) = 0;
  STDMETHOD(Fail)() = 0;
};
OV_DECLARE_IID(ITestWidget, "5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4E01");

// A method-less interface that only classifies the object.
struct ITestMarker : IUnknown {};
OV_DECLARE_IID(ITestMarker, "5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4E02");

OV_DECLARE_CLSID(TestWidget, "5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4E10");
OV_DECLARE_CLSID(TestSingleton, "5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4E11");
inline constexpr GUID LIBID_OVTestLib = ov::MakeGuid("5E1A0F10-7C2B-4D3E-9F40-0A1B2C3D4E20");

inline constexpr char kWidgetProgId[] = "OVTest.Widget.1";
inline constexpr char kWidgetIndependentProgId[] = "OVTest.Widget";
inline constexpr char kSingletonProgId[] = "OVTest.Singleton.1";
