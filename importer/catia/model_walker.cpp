// The two passes over the inventory that turn a loaded model into writer
// calls.
#include <memory>
#include <string>
#include <vector>

#include "catia/conversion.h"
#include "catia/import_reports.h"
#include "catia/inventory.h"
#include "catia/model_load.h"
#include "catia/model_walker.h"
#include "catia/progress.h"
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/pool.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"
#include "walker_state.h"

namespace ov::catia {
namespace {

constexpr int kPoint = 1, kLine = 2, kCurve = 3, kSurface = 5, kFace = 6, kVolume = 7, kEdge = 12, kSkin = 13,
              kSolid16 = 16, kSolid17 = 17, kDitto = 28, kIgnored = 36;
constexpr int kLayerOfVolumeFaces = -100;

template <class T, T* (*Release)(T*)>
struct Releaser {
  void operator()(T* record) const { Release(record); }
};
using FaceRecord = std::unique_ptr<curve_bounded_surface, Releaser<curve_bounded_surface, libere_curve_bounded_surface>>;

struct PoolFree {
  void operator()(int* block) const { st_free(block); }
};

bool first_pass_type(int type) {
  return type == kVolume || type == kSkin || type == kSolid16 || type == kSolid17 || type == kDitto;
}

class ModelWalk {
 public:
  ModelWalk(CModelWriter& writer, inventory& inv)
      : writer_(writer), inv_(inv), conf_(detail::walker_conf()), count_(static_cast<int>(inv.count)) {}

  int run();

 private:
  int walk();
  bool eligible(int index) const {
    const inventory_item& item = inv_.items[index];
    return item.use_count == 0 && !(item.blank_flag != 0 && conf_.visibility == -1);
  }
  const inventory_item& item(int index) const { return inv_.items[index]; }

  void open_part();
  void close_part(const std::string& name, bool only_part);
  void show_count(int n) const;
  int solid_progress(int n, int done, int of) const;
  void write_converted_face(int source, int flag, int n, int k, bool unblank);
  int first_pass();
  int write_volume(int index, int n);
  int write_face_list(int index, int n);
  int write_ditto(int index, int n);
  int second_pass();
  void open_extra_part();
  void write_other(int index, int type, int layer);
  void write_free_surface(int index, int layer);
  void write_free_face(int index, int layer);
  void leave_out(int index, int type);
  void report_not_processed(int index, int type);
  void count_what_is_not_carried(bool reached_only);
  void reach(int index, bool itself);
  void tally_stop();

  CModelWriter& writer_;
  inventory& inv_;
  const conf_record& conf_;
  int count_;
  bool only_part_ = false;
  std::string last_part_;
  bool extra_part_wanted_ = false;  // free faces and surfaces go into a part of their own
  int solids_ = 0;                  // what the first pass writes: the solids bar's whole
  // The items the walk is past (a written solid's faces, every item the
  // second pass went by), to say how far a stopped walk got.
  std::vector<char> reached_;
  int unprocessed_ = 0;  // items this walk reported "not process"
};

WalkTally walk_tally;

void ModelWalk::open_part() {
  bool written = false;
  writer_.BeginPart();
  writer_.BeginComponent(-1, nullptr, &written);
  writer_.NewPartDocument();
}

void ModelWalk::close_part(const std::string& name, bool only_part) {
  writer_.EndBody();
  writer_.SavePart(name.c_str(), only_part);
  writer_.EndComponent();
  last_part_ = name;
}

// "n/total" of the solids, volumes and DITTOs in the progress dialog.
void ModelWalk::show_count(int n) const {
  HWND window = progress_window();
  if (window == nullptr) return;
  const int total = inv_.counters[0][kVolume] + inv_.counters[0][kSolid17] + inv_.counters[0][kDitto];
  SetDlgItemTextA(window, kSolidCountText, vx_format("%d/%d", n, total).c_str());
}

// The solids bar follows the whole first pass: solid n is done / of the way
// through, solids 1 to n - 1 are behind it.
int ModelWalk::solid_progress(int n, int done, int of) const {
  constexpr int kSteps = 1000;  // of one solid
  const int within = of > 0 ? static_cast<int>(static_cast<long long>(done) * kSteps / of) : kSteps;
  return progress_step(solids_ * kSteps, (n - 1) * kSteps + within);
}

void ModelWalk::write_converted_face(int source, int flag, int n, int k, bool unblank) {
  const FaceRecord face(new_curve_bounded_surface());
  convert_catia_face(source, face.get(), flag);
  if (unblank) face->head.blank = 0;
  if (conf_.activate == 1) face->head.layer = kLayerOfVolumeFaces;
  vx_sprintf(face->head.label, "%d-%d", n, k);  // at most 23 characters
  write_face(face.get(), &writer_);
}

int ModelWalk::write_volume(int index, int n) {
  open_part();
  const std::string name = detail::part_file_name(writer_.part_number());
  writer_.BeginBody();
  show_count(n);
  const inventory_item& volume = item(index);
  const int children = volume.child_list != nullptr ? volume.child_count : 0;
  for (int k = 0; k < children; ++k) {
    write_converted_face(volume.child_list[k], 0, n, k, true);
    if (solid_progress(n, k + 1, children)) return 1;
  }
  close_part(name, only_part_);
  reach(index, false);
  return 0;
}

int ModelWalk::write_face_list(int index, int n) {
  const int type = item(index).type;
  int* list = nullptr;
  int count = 0;
  if (type == kSkin) {
    count = convert_catia_skin(index, &list, 0);
  } else {
    entity_header head;
    count = convert_catia_solid(index, &list, &head, 0);
  }
  const std::unique_ptr<int, PoolFree> faces(list);
  if (faces == nullptr || count < 0) count = 0;
  open_part();
  std::string name;
  if (type != kSkin) name = detail::part_file_name(writer_.part_number());
  writer_.set_mode(kWriterModePart);
  writer_.BeginBody();
  if (type != kSkin) show_count(n);
  for (int k = 0; k < count; ++k) {
    write_converted_face(faces.get()[k], 1, n, k, false);
    if (solid_progress(n, k + 1, count)) return 1;
  }
  if (type == kSkin) name = detail::part_file_name(writer_.part_number());
  close_part(name, only_part_);
  reach(index, false);
  return solid_progress(n, count, count);
}

int ModelWalk::write_ditto(int index, int n) {
  show_count(n);
  using Item = std::unique_ptr<mapped_item, Releaser<mapped_item, libere_mapped_item>>;
  const Item ditto(new_mapped_item());
  if (convert_catia_ditto(index, ditto.get(), 0) == 0)
    if (write_component(ditto.get(), &writer_) != 0) return 1;
  // The second pass lets a placed DITTO pass as processed.
  reach(index, true);
  // A cancel seen here ends the walk too: nothing more is written after Abort.
  return solid_progress(n, 1, 1);
}

int ModelWalk::first_pass() {
  int n = 0;
  for (int index = 0; index < count_; ++index) {
    const int type = item(index).type;
    if (!first_pass_type(type) || !eligible(index)) continue;
    ++n;
    int cancel = 0;
    if (type == kVolume)
      cancel = write_volume(index, n);
    else if (type == kDitto)
      cancel = write_ditto(index, n);
    else
      cancel = write_face_list(index, n);
    if (cancel) return 1;
    let_go_of_passed_entries();
  }
  return 0;
}

void ModelWalk::report_not_processed(int index, int type) {
  write_reader_log_line(vx_format("\ntraitement data : entity #%d type %d not process\n", index, type).c_str());
  ++inv_.counters[0][0];
  ++unprocessed_;
}

void ModelWalk::write_other(int index, int type, int layer) {
  const bool layered = conf_.activate == 1;
  switch (type) {
    case kPoint: {
      if (conf_.filaire) return;
      cartesian_point* point = new_cartesian_point();
      convert_catia_point(index, point, 0);
      if (layered) point->head.layer = layer;
      libere_cartesian_point(point);
      return;
    }
    case kLine: {
      if (conf_.filaire) return;
      line* entity = new_line();
      convert_catia_line(index, entity, 0);
      if (layered) entity->head.layer = layer;
      libere_line(entity);
      return;
    }
    case kCurve: {
      if (conf_.filaire) return;
      select_ref* curve = new_select_ref();
      if (convert_catia_curve(index, curve, 0) != 0 && layered) {
        curve->head.layer = layer;
        if (entity_header* record = detail::record_header(curve)) record->layer = layer;
      }
      libere_curve_entity(curve);
      return;
    }
    case kSurface:
      if (!conf_.surfaces) write_free_surface(index, layer);
      return;
    case kFace:
      if (!conf_.faces) write_free_face(index, layer);
      return;
    case kEdge: {
      if (conf_.filaire) {
        ++inv_.counters[1][kEdge];
        return;
      }
      // Released whether or not the conversion succeeded: a failed one may
      // still have filled part of the record.
      composite_curve* edge = new_composite_curve();
      convert_catia_edge(index, edge, 0);
      libere_composite_curve(edge);
      return;
    }
    case kIgnored: return;
    case kDitto:
      // The first pass placed it; only with SOLID set did no pass take it.
      if (!conf_.solid) {
        write_reader_log_line(
            vx_format("\ntraitement data : entity #%d type %d placed as a component by the first pass\n", index, type)
                .c_str());
        return;
      }
      report_not_processed(index, type);
      return;
    default: report_not_processed(index, type);
  }
}

void ModelWalk::open_extra_part() {
  if (!extra_part_wanted_ || writer_.open_part_flag() == 0) return;
  writer_.set_open_part_flag(0);
  open_part();
  writer_.set_mode(kWriterModePart);
  writer_.BeginBody();
}

void ModelWalk::write_free_surface(int index, int layer) {
  patch_grid_surface* grid = new_patch_grid_surface();
  if (convert_catia_surface(index, grid, 0) != 0) {
    if (conf_.activate == 1) grid->head.layer = layer;
    open_extra_part();
    write_patch_grid_surface(grid, &writer_);
  } else {
    leave_out(index, kSurface);
  }
  libere_patch_grid_surface(grid);
}

void ModelWalk::write_free_face(int index, int layer) {
  const FaceRecord face(new_curve_bounded_surface());
  convert_catia_face(index, face.get(), 0);
  if (face->basis_surface == nullptr) return leave_out(index, kFace);
  if (conf_.activate == 1) face->head.layer = layer;
  open_extra_part();
  write_face(face.get(), &writer_);
}

// The conversion said why in the log; this says what became of the entity.
// It goes into the messages too, which the import keeps per file for a
// client that cannot ask the walker (import_reports.h).
void ModelWalk::leave_out(int index, int type) {
  const std::string line =
      vx_format("entity #%d type %d %s, the rest of the model is written", index, type, kLeftOutMark);
  write_reader_log_line(("\n" + line + "\n").c_str());
  vx_fprintf(message_stream(), "\n> %s\n", line.c_str());
  ++walk_tally.left_out;
}

// Wire entities are converted and dropped (the road carries solids and
// faces); hidden ones are skipped unless masked entities are asked for.
void ModelWalk::count_what_is_not_carried(bool reached_only) {
  for (int index = 0; index < count_; ++index) {
    if (reached_only && !reached_[static_cast<std::size_t>(index)]) continue;
    const inventory_item& it = item(index);
    const bool wire = it.type == kPoint || it.type == kLine || it.type == kCurve || it.type == kEdge;
    const bool walked = wire || first_pass_type(it.type) || it.type == kSurface || it.type == kFace;
    if (it.use_count != 0 || !walked) continue;
    if (!eligible(index))
      ++walk_tally.hidden;
    else if (wire)
      ++walk_tally.wire;
  }
}

int ModelWalk::second_pass() {
  writer_.set_open_part_flag(1);
  bool free_area = false;
  for (int index = 0; index < count_ && !free_area; ++index) {
    const int type = item(index).type;
    free_area = eligible(index) && (type == kSurface || type == kFace);
  }
  // The extra part opens with the first face or surface that converted: one
  // that could not be converted is left out, and a part of nothing would be
  // an empty body the writer cannot close.
  extra_part_wanted_ = free_area && conf_.faces == 0;
  int solid_layer = conf_.first_layer_solid;
  for (int index = 0; index < count_; ++index) {
    reach(index, true);
    if (!eligible(index)) continue;
    const int type = item(index).type;
    int layer = conf_.layer_other_entities;
    if (type == kSolid16 || type == kSolid17) layer = solid_layer++;
    write_other(index, type, layer);
    let_go_of_passed_entries();
    if (progress_step(count_, index)) return 1;
  }
  if (writer_.open_part_flag() == 0) close_part(detail::part_file_name(writer_.part_number()), false);
  return 0;
}

// The item (or only what it lists) and, in turn, what they list.
void ModelWalk::reach(int index, bool itself) {
  std::vector<int> pending;
  const auto push_children = [&](int of) {
    const inventory_item& it = item(of);
    if (it.child_list != nullptr)
      for (int k = 0; k < it.child_count; ++k) pending.push_back(it.child_list[k]);
  };
  if (itself)
    pending.push_back(index);
  else
    push_children(index);
  while (!pending.empty()) {
    const int next = pending.back();
    pending.pop_back();
    if (next < 0 || next >= count_ || reached_[static_cast<std::size_t>(next)]) continue;
    reached_[static_cast<std::size_t>(next)] = 1;
    push_children(next);
  }
}

void ModelWalk::tally_stop() {
  int reached = 0;
  for (const char past : reached_) reached += past;
  walk_tally.processed = reached - unprocessed_;
  walk_tally.wire = walk_tally.hidden = 0;
  count_what_is_not_carried(true);
}

int ModelWalk::run() {
  reached_.assign(static_cast<std::size_t>(count_), 0);
  const int result = walk();
  if (result != 0) tally_stop();
  return result;
}

int ModelWalk::walk() {
  writer_.Init(conf_.convert_plan_to_bspline > 0, conf_.read_analytique_surf == 0);
  writer_.set_part_number(0);
  // Nothing of an earlier model's walk (one an exception ended, say) carries over.
  detail::walker_state() = {};
  walk_tally = {};
  count_what_is_not_carried(false);
  progress_open("Traitement & Ecriture des solides");
  if (!conf_.solid) {
    for (int index = 0; index < count_; ++index)
      if (first_pass_type(item(index).type) && eligible(index)) ++solids_;
    only_part_ = solids_ == 1;
  }
  writer_.BeginAssembly(detail::walker_base_name(), detail::walker_short_name(), -1);
  if (!conf_.solid && first_pass() != 0) return 1;
  progress_step(1, 1);
  progress_open("Treatement of another entities ");
  if (second_pass() != 0) return 1;
  progress_step(1, 1);
  // A model that made no part of its own closes under an empty name.
  writer_.EndAssembly(last_part_.c_str(), 1);
  if (progress_step(count_, count_)) return 1;
  writer_.BeginPart();
  return 0;
}

}  // namespace

WalkTally last_walk_tally() { return walk_tally; }

int write_model(CModelWriter* writer) {
  if (writer == nullptr) return 0;
  inventory* inv = current_inventory();
  if (inv == nullptr || (inv->items == nullptr && inv->count != 0)) return 0;
  return ModelWalk(*writer, *inv).run();
}

}  // namespace ov::catia
