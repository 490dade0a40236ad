#include "kernelwriter/writer_records.h"

namespace ov {

LoopRecord* WriterRecordStore::MakeLoop() {
  LoopRecord* loop = Make<LoopRecord>();
  loops_.PushFront(loop);
  return loop;
}

void WriterRecordStore::Clear() noexcept {
  loops_.Clear();
  records_.DeleteAll();
}

}  // namespace ov
