#pragma once
// OVImageLoader, the stand-in for the outside class of that name: it reads
// the image file a url names (a path, or a file: url) and hands out an OLE
// picture of it.
#include "kernel/appearance_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

namespace ov::outside {

class ImageLoader : public NoTypeInfoDispatch<IOVImageLoader> {
 public:
  OV_INTERFACE_TABLE(ImageLoader, OV_INTERFACE(IOVImageLoader), OV_INTERFACE_AS(IID_IDispatch, IOVImageLoader))

  // E_POINTER for a null output, E_INVALIDARG for an empty url,
  // STG_E_FILENOTFOUND for a file that cannot be read or is no plain file,
  // E_FAIL for one that holds no image this reads.
  HRESULT STDMETHODCALLTYPE LoadImage(BSTR url, IUnknown** picture) override;
};

}  // namespace ov::outside
