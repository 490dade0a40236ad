#pragma once
// The record part of a class whose stream record ends after the counter: a
// class mixes this in to give PersistStreamImpl its Data, data_, WriteData and
// ReadData.
#include "geometry_object.h"

namespace ov::geometry {

struct EmptyRecord {
  using Data = NoData;
  static void WriteData(StreamRecordWriter& w, const Data& d) { WriteNothing(w, d); }
  static void ReadData(StreamRecordReader& r, Data& d) { ReadNothing(r, d); }
  Data data_;
};

}  // namespace ov::geometry
