// The geometry records: the first byte of the input picks one of the geometry
// server's classes, the rest is the record handed to its IPersistStream::Load.
// A record that loads is evaluated through every interface the object answers
// (points, curves, surfaces) at the ends and middle of its range, and saved
// again. Any answer is fine; a crash, a hang or a leak is not.
#include <vector>

#include "../kernel/geometry/geometry_classes.h"
#include "evaluate.h"
#include "fuzz_support.h"
#include "kernel/kernel_ids.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/stream.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;

#define OV_FUZZ_CLASS_ID(name, ...) CLSID_##name,
const CLSID kClasses[] = {OV_GEOMETRY_CLASSES(OV_FUZZ_CLASS_ID)};
#undef OV_FUZZ_CLASS_ID

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVGeometry.so"});
  if (size == 0) return 0;
  ComPtr<IPersistStream> record;
  if (FAILED(CoCreateInstance(kClasses[data[0] % std::size(kClasses)], nullptr, CLSCTX_INPROC_SERVER,
                              IID_IPersistStream, record.PutVoid())))
    ov::fuzz::Finding("a geometry class cannot be made");
  auto stream = ComObject<ov::testing::MemoryStream>::Create(std::vector<BYTE>(data + 1, data + size));
  if (FAILED(record->Load(stream.get()))) return 0;
  ov::fuzz::EvaluateGeometry(record.get());
  auto saved = ComObject<ov::testing::MemoryStream>::Create();
  record->Save(saved.get(), TRUE);
  return 0;
}
