#pragma once
// Which key of which section fills which field of conf_record: one table per
// key section, shared by the reader and the writer so that both use the same
// names. Entries marked `read_only` are other spellings the reader accepts
// (the writer writes the first name of the field).
#include <span>

#include "toolkit/conf_record.h"

namespace ov::config {

struct Key {
  const char* name;
  int conf_record::*integer = nullptr;
  double conf_record::*real = nullptr;
  bool read_only = false;
};

struct KeySection {
  const char* name;  // bracketed
  std::span<const Key> keys;
};

// The key sections, in the order read_config reads the ones it reads.
extern const KeySection kCatiaConf, kStiloConf, kSwConf, kDomainFilter, kAttributeChanges, kTransformations, kDeletions,
    kFileSplit, kTolerance, kSurfaceOptimizer, kSatConf, kMedusaClasses, kProWriting, kLayerPerSolid, kCaddsConf,
    kEurekaConf, kDxfReading, kReportGeneration, kNc3d, kDxfWriting, kAssociation;

}  // namespace ov::config
