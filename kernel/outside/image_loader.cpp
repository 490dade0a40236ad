#include "image_loader.h"

#include <filesystem>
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
    // Cleared first, so every later failure leaves a null output; a null pointer fails here,
    // before the url is looked at.
    Deref(picture) = nullptr;
    if (!url || SysStringLen(url) == 0) throw ComError(E_INVALIDARG);
    // Only a plain file: a url from a document may name a folder, or a device
    // whose reading would never end.
    const std::string path = PathOf(url);
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) throw ComError(STG_E_FILENOTFOUND);
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ComError(STG_E_FILENOTFOUND);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::optional<PixelImage> image = DecodeImage(bytes);
    if (!image) throw ComError(E_FAIL);
    RaiseIfFailed(CreatePictureFromImage(std::move(*image), IID_IPictureDisp, reinterpret_cast<void**>(picture)));
  });
}

}  // namespace ov::outside
