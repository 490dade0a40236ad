#include "image_loader.h"

#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "image_files.h"
#include "platform/owned_values.h"
#include "platform/storage.h"

namespace ov::outside {

namespace {

std::string PathOf(BSTR url) {
  std::string path = BstrUtf8(url);
  constexpr std::string_view kFileUrl = "file://";
  if (path.starts_with(kFileUrl)) path.erase(0, kFileUrl.size());
  return path;
}

}  // namespace

HRESULT ImageLoader::LoadImage(BSTR url, IUnknown** picture) {
  return ComBoundary([&] {
    // The out pointer is cleared before any check, so on every failure below the caller is left
    // holding no picture.
    Deref(picture) = nullptr;
    if (!url || SysStringLen(url) == 0) throw ComError(E_INVALIDARG);
    std::ifstream file(PathOf(url), std::ios::binary);
    if (!file) throw ComError(STG_E_FILENOTFOUND);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::optional<PixelImage> image = DecodeImage(bytes);
    if (!image) throw ComError(E_FAIL);
    RaiseIfFailed(CreatePictureFromImage(std::move(*image), IID_IPictureDisp, reinterpret_cast<void**>(picture)));
  });
}

}  // namespace ov::outside
