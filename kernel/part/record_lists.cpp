#include "record_lists.h"


#include "part_object.h"

namespace ov::part {

void WriteNames(RecordWriter& writer, const NameMap& names) {
  writer.Integer(static_cast<LONG>(names.Count()));
  for (const NameMap::Entry& entry : names.Entries()) {
    writer.Reference(entry.element.get());
    writer.String(Utf8ToUtf16(entry.name));
  }
}

std::vector<NamePair> ReadNames(RecordReader& reader, REFIID asIid) {
  const LONG count = reader.Integer();
  if (count < 0) throw ComError(E_FAIL);
  std::vector<NamePair> pairs;
  for (LONG i = 0; i < count; ++i) {
    NamePair pair;
    const ComPtr<IUnknown> element = reader.Reference();
    if (element && FAILED(element->QueryInterface(asIid, pair.element.PutVoid()))) pair.element = element;
    pair.name = Utf16ToUtf8(reader.String());
    pairs.push_back(std::move(pair));
  }
  return pairs;
}

// Each insertion goes to the head, so the oldest saved pair goes in first. A
// name of nothing names nothing and is dropped.
void RestoreNames(NameMap& names, std::vector<NamePair> pairs) {
  names.Clear();
  for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair)
    if (pair->element) names.Insert(pair->element.get(), std::move(pair->name));
}

}  // namespace ov::part
