#pragma once
// Shared by the walker tests: a recording writer that numbers its parts as a
// real writer does, and its calls rendered as one compact line.
#include <string>

#include "testing/recording_model_writer.h"

namespace ov::catia {

// Advances the part number with each new part document, as the writers do.
class NumberingWriter : public ov::testing::RecordingModelWriter {
 public:
  void NewPartDocument() override {
    RecordingModelWriter::NewPartDocument();
    set_part_number(part_number() + 1);
  }
};

// One token per call: the name, with the arguments that tell the branches
// apart: Init(plane,analytic) BeginAssembly(name,short,-1) BeginComponent(-1)
// or BeginComponent(D,op) for a DITTO, SavePart(name,flag), BeginFace(flag),
// AddLoopCurves(2d|-,3d|-,outer), EndAssembly(name|null,1),
// CreateSurface(nu x nv).
std::string Trace(const ov::testing::RecordingModelWriter& writer);

}  // namespace ov::catia
