// The SolidWorks writer's assembly facet: component records, their placements
// and the assembly documents that hold them.
#include <cmath>
#include <iterator>

#include "kernel/variant_vectors.h"
#include "host_calls.h"
#include "kernel/geo_vector.h"
#include "sldworks/sldworks_writer.h"

namespace ov {

namespace {

// Axes shorter than this are left as they come.
constexpr double kMinAxisLength = 1e-6;

GeoVector3 DirectionOr(const direction* axis, const GeoVector3& fallback) {
  return axis ? GeoVector3{axis->x, axis->y, axis->z} : fallback;
}

void StoreVector(double* out, const GeoVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// The reflection that negates y: a mirrored component's geometry is written
// through it while its instance keeps a proper rotation.
GeoTransform3 YReflection() {
  GeoTransform3 reflection;
  reflection.matrix.m[4] = -1.0;
  return reflection;
}

// Reads the placement into the instance.
void PlaceInstance(const transformation_operator_3d& placement, ComponentInstance& instance) {
  GeoVector3 x = DirectionOr(placement.axis1, {1.0, 0.0, 0.0});
  GeoVector3 y = DirectionOr(placement.axis2, {0.0, 1.0, 0.0});
  GeoVector3 z = DirectionOr(placement.axis3, {0.0, 0.0, 1.0});
  GeoVector3 origin;
  if (placement.local_origin) {
    origin = {placement.local_origin->x, placement.local_origin->y, placement.local_origin->z};
  }
  origin = Scale3(origin, unit_factor);
  const double length = Length3(x);
  if (length > kMinAxisLength) {
    x = DivScalar3(x, length);
    y = DivScalar3(y, length);
    z = DivScalar3(z, length);
  }
  StoreVector(instance.transform, x);
  StoreVector(instance.transform + 3, y);
  StoreVector(instance.transform + 6, z);
  StoreVector(instance.transform + 9, origin);
}

// The instance's placement seen through the reflection that negates y: the
// y of each axis and of the origin change sign.
void ReflectInY(ComponentInstance& instance) {
  for (int k = 1; k < 12; k += 3) instance.transform[k] = -instance.transform[k];
}

// Whether the instance's placement turns its component inside out.
bool TurnsInsideOut(const ComponentInstance& instance) {
  const double* t = instance.transform;
  const GeoVector3 x{t[0], t[1], t[2]}, y{t[3], t[4], t[5]}, z{t[6], t[7], t[8]};
  return Dot3(Cross3(x, y), z) < 0.0;
}

// A level's document name: its name, which a detail takes from the CATIA
// file, kept to one plain file name so that it cannot lead the host's save
// into another folder, with the assembly extension.
std::string AssemblyFileName(const std::string& level_name) {
  std::string name = level_name;
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
  }
  return name + ".sldasm";
}

// True when the instance leaves its component where the component's own
// document has it: only then can that document stand for the model.
bool AtIdentity(const ComponentInstance& instance) {
  constexpr double kIdentity[12] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  constexpr double kTolerance = 1e-12;
  for (int k = 0; k < 12; ++k) {
    if (std::abs(instance.transform[k] - kIdentity[k]) > kTolerance) return false;
  }
  return true;
}

}  // namespace

std::string CSldWorksWriter::ComponentFileName(const ComponentRecord& record, const std::string& name) {
  return record.mirrored ? "Mirrored_" + name : name;
}

ComponentRecord* CSldWorksWriter::FindOrAddRecord(std::int32_t index, std::uint8_t mirrored, bool& found) {
  if (index >= 0) {
    const auto known = record_index_.find({index, mirrored});
    if (known != record_index_.end()) {
      found = true;
      return known->second;
    }
  }
  found = false;
  ComponentRecord& record = records_.emplace_front();
  record.index = index;
  record.mirrored = mirrored;
  if (index >= 0) record_index_.emplace(std::make_pair(index, mirrored), &record);
  return &record;
}

void CSldWorksWriter::BeginAssembly(const char* name, const char* short_name, std::int32_t) {
  set_part_number(part_number() + 1);
  // A level written for a mirrored instance is the mirror image of the
  // detail: everything it holds is seen through the reflection.
  const bool mirrored = !levels_.empty() && levels_.back().pending && levels_.back().pending->record &&
                        levels_.back().pending->record->mirrored != 0;
  AssemblyLevel& level = levels_.emplace_back();
  level.name = name ? name : "";
  level.short_name = short_name ? short_name : "";
  level.mirrored = mirrored;
}

void CSldWorksWriter::BeginComponent(std::int32_t detail_number, transformation_operator_3d* placement,
                                     bool* already_written) {
  auto instance = std::make_unique<ComponentInstance>();
  if (placement) PlaceInstance(*placement, *instance);
  // Inside the mirror image of a detail, each component is the mirror image
  // of the one the detail holds: placed through the reflection, and of the
  // other hand (a mirrored component becomes a plain one and the other way).
  const bool inside_mirror = !levels_.empty() && levels_.back().mirrored;
  if (inside_mirror) ReflectInY(*instance);
  if (TurnsInsideOut(*instance)) instance->mirrored = 1;
  bool found = false;
  instance->record = FindOrAddRecord(detail_number, instance->mirrored, found);
  if (already_written) *already_written = found;
  const bool mirrored = instance->mirrored != 0;
  if (mirrored) {
    for (int k = 3; k < 6; ++k) instance->transform[k] = -instance->transform[k];
    instance->mirrored = 0;
  }
  // A component outside every level has nowhere to go: its record is kept,
  // its placement is not.
  if (!levels_.empty()) levels_.back().pending = std::move(instance);
  // The component's geometry is written through the reflection exactly when
  // the component is mirrored: one that is not, met inside a mirrored one,
  // does not inherit the enclosing reflection.
  if (mirrored) {
    SetTransform(YReflection());
  } else if (placement_active()) {
    EndTransform();
  }
}

void CSldWorksWriter::SetTransform(const GeoTransform3& placement) {
  store_placement(placement);
  if (inner_) inner_->SetTransform(placement);
}

void CSldWorksWriter::EndTransform() {
  clear_placement();
  if (inner_) inner_->EndTransform();
}

void CSldWorksWriter::EndComponent() {
  EndTransform();
  if (levels_.empty()) return;
  AssemblyLevel& level = levels_.back();
  std::unique_ptr<ComponentInstance> instance = std::move(level.pending);
  if (instance && instance->record->document_kind != kComponentNotWritten) {
    level.instances.push_back(std::move(instance));
  }
}

void CSldWorksWriter::EndAssembly(const char*, std::int32_t) {
  if (levels_.empty()) return;
  const AssemblyLevel& level = levels_.back();
  if (level.instances.empty()) {
    DropEmptyLevel();
  } else if (level.instances.size() == 1 && levels_.size() == 1 && AtIdentity(*level.instances.front())) {
    ReopenSingleInstance();
  } else {
    SaveAssemblyDocument();
  }
}

void CSldWorksWriter::DropEmptyLevel() {
  levels_.pop_back();
  if (!levels_.empty()) levels_.back().pending.reset();
}

void CSldWorksWriter::ReopenSingleInstance() {
  const ComponentRecord& record = *levels_.back().instances.front()->record;
  const BstrText name(record.file_name);
  {
    ComPtr<IDispatch> opened;
    CheckHost<HostApplication>(Use(host_)->OpenDocument(name.get(), record.document_kind, opened.Put()));
  }
  ComPtr<IDispatch> active;
  CheckHost<HostApplication>(host_->GetActiveDocument(active.Put()));
  const ComPtr<HostDocument> document = QueryKernel<HostDocument>(active);
  CheckHost<HostDocument>(Use(document)->ZoomToFit());
  levels_.pop_back();
}

void CSldWorksWriter::SaveAssemblyDocument() {
  const bool top = levels_.size() == 1;
  ComPtr<HostAssemblyDocument> assembly;
  CheckHost<HostApplication>(Use(host_)->CreateAssemblyDocument(assembly.Put()));
  Use(assembly);
  const AssemblyLevel& level = levels_.back();
  // Newest first: the reverse of the order the components ended in.
  for (auto it = level.instances.rbegin(); it != level.instances.rend(); ++it) {
    const ComponentInstance& instance = **it;
    const BstrText name(instance.record->file_name);
    {
      ComPtr<IDispatch> opened;
      CheckHost<HostApplication>(host_->OpenDocument(name.get(), instance.record->document_kind, opened.Put()));
    }
    ComPtr<HostComponent> component;
    CheckHost<HostAssemblyDocument>(assembly->AddComponent(name.get(), 0.0, 0.0, 0.0, component.Put()));
    OwnedVariant transform;
    DoublesToVariant(instance.transform, transform.Put());
    CheckHost<HostComponent>(Use(component)->SetComponentTransform(transform.get()));
    CheckHost<HostApplication>(host_->CloseDocument(name.get()));
  }
  ComPtr<HostDocument> document = QueryKernel<HostDocument>(assembly);
  CheckHost<HostDocument>(Use(document)->ShowNamedView(4));
  CheckHost<HostAssemblyDocument>(assembly->UpdateAssembly());
  if (top) CheckHost<HostDocument>(document->ZoomToFit());

  const std::string assembly_name = AssemblyFileName(level.name);
  levels_.pop_back();
  VARIANT_BOOL saved = VARIANT_FALSE;
  if (top) {
    const BstrText name(assembly_name);
    CheckHost<HostDocument>(document->SaveDocumentAs(name.get(), 0, 0, 1, &saved));
    count_saved_document();
    return;
  }
  std::string file_name = assembly_name;
  if (ComponentInstance* parent = levels_.back().pending.get()) {
    ComponentRecord& record = *parent->record;
    record.file_name = ComponentFileName(record, assembly_name);
    record.document_kind = kComponentAssembly;
    file_name = record.file_name;
  }
  const BstrText name(file_name);
  CheckHost<HostDocument>(document->SaveDocumentAs(name.get(), 0, 0, 1, &saved));
  count_saved_document();
  document.Reset();
  assembly.Reset();
  CheckHost<HostApplication>(host_->CloseDocument(name.get()));
}

}  // namespace ov
