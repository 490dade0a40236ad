#pragma once
// What every geometry class shares: the change counter, the stream record and
// ISupportErrorInfo over the class's list of interfaces.
//
// A class T derives from GeometryObject<T> and its interfaces, and provides
// ClassId(), ErrorInfoInterfaces(), Data data_, WriteData and ReadData
// (persist_stream.h).
#include "change_count.h"
#include "persist_stream.h"
#include "platform/com_object.h"

namespace ov::geometry {

template <class T, RecordKind Kind = RecordKind::WithCounter>
class GeometryObject : public ChangeCountBase, public PersistStreamImpl<T, Kind>, public SupportErrorInfoImpl<T> {};

// For classes whose record holds nothing after the counter.
struct NoData {};
inline void WriteNothing(StreamRecordWriter&, const NoData&) {}
inline void ReadNothing(StreamRecordReader&, NoData&) {}

// Copies n doubles out of a caller's array, refusing a null one.
inline void CopyOut(const double* from, double* to, int n) {
  Deref(to);
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace ov::geometry
