#include "kernelwriter/writer_records.h"

namespace ov {

LoopRecord* WriterRecordStore::MakeLoop() {
  LoopRecord* loop = Make<LoopRecord>();
  loops_.PushFront(loop);
  return loop;
}

void WriterRecordStore::Clear() noexcept {
  loops_.Clear();
  // Newest first, as they were listed.
  while (KernelRecord* record = newest_) {
    newest_ = record->older;
    delete record;
  }
}

}  // namespace ov
