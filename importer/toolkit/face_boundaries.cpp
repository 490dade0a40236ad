// Boundaries of a face extracted as composite curves.
#include "toolkit/face_boundaries.h"

#include "geometry_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"

namespace ov {

using namespace geometry_detail;

namespace {

// Whether a chain copies a select of this code into a segment of its own:
// the curves' codes, which copy_curve_select takes; any other leaves the
// segment empty.
bool chain_copies_code(int code) {
  return code == 100 || code == 101 || (code >= 111 && code <= 114) || (code >= 121 && code <= 127) ||
         code == 130 || code == 140 || code == 150 || code == 151 || (code >= 160 && code <= 163) || code == 170 ||
         code == 171 || code == 180 || code == 181 || (code >= 190 && code <= 192);
}

bool is_outer(const boundary_curve* b) { return b != nullptr && b->kind == outer_boundary_curve::kCode; }

const outer_boundary_curve* find_outer(const curve_bounded_surface* face) {
  for (int i = 0; i < face->boundary_count; ++i)
    if (is_outer(face->boundaries[i])) return face->boundaries[i]->outer;
  return nullptr;
}

// The list position of inner boundary k, or -1.
int inner_position(const curve_bounded_surface* face, int k) {
  if (k < 0) return -1;
  int position = k;
  for (int i = 0; i <= position && i < face->boundary_count; ++i)
    if (is_outer(face->boundaries[i])) ++position;
  if (position >= face->boundary_count || is_outer(face->boundaries[position])) return -1;
  return position;
}

struct segment_list {
  composite_curve_segment* const* segments = nullptr;
  int count = 0;
};

enum class Space { kParameter, kModel };

// The 2D curve of a pcurve: the first item of its definitional representation.
const select_ref* pcurve_curve(const pcurve* p) {
  if (p == nullptr || p->reference_to_curve == nullptr || p->reference_to_curve->item_count < 1 ||
      p->reference_to_curve->items == nullptr)
    return nullptr;
  return p->reference_to_curve->items[0];
}

// The 2D curve of a surface curve's first pcurve.
const select_ref* surface_curve_pcurve(const surface_curve* s) {
  for (int i = 0; i < s->associated_count && s->associated_geometry != nullptr; ++i) {
    const select_ref* g = s->associated_geometry[i];
    if (g != nullptr && g->code == pcurve::kCode) return pcurve_curve(static_cast<const pcurve*>(g->target));
  }
  return nullptr;
}

composite_curve* shared_composite(composite_curve* existing) {
  ++existing->head.use_count;
  return existing;
}

// The composite behind d (itself, or inside a nested select), if any.
composite_curve* composite_behind(const select_ref* d) {
  if (d == nullptr) return nullptr;
  if (d->code == composite_curve::kCode) return static_cast<composite_curve*>(d->target);
  if (d->code == 120 && d->target != nullptr) {
    const auto* inner = static_cast<const select_ref*>(d->target);
    if (inner->code == composite_curve::kCode) return static_cast<composite_curve*>(inner->target);
  }
  return nullptr;
}

class chain_builder {
 public:
  explicit chain_builder(int count) : composite_(new_composite_curve()) {
    composite_->segment_count = count;
    composite_->segments = pool_array<composite_curve_segment*>(count_of(count));
  }

  // A segment holding a select of its own that shares c's record.
  void add_copy(int k, const select_ref* c) {
    select_ref* own = nullptr;
    if (c != nullptr) {
      own = new_select_ref();
      copy_curve_select(c, own);
    }
    add(k, own);
    composite_->ownership_mode = 2;
  }

  // A segment holding an existing select, which gains an owner (mode 0).
  composite_curve* single_shared(select_ref* c) {
    if (c != nullptr) ++c->head.use_count;
    add(0, c);
    composite_->ownership_mode = 0;
    return release_to(composite_);
  }

  composite_curve* finish() { return release_to(composite_); }

  // Gives the new composite, with the segments made so far, back to the pool
  // and answers `answer`.
  composite_curve* abandon(composite_curve* answer) {
    libere_composite_curve(composite_);
    composite_ = nullptr;
    return answer;
  }

 private:
  void add(int k, select_ref* c) {
    composite_->segments[k] = new_composite_curve_segment();
    composite_->segments[k]->parent_curve = c;
  }

  composite_curve* release_to(composite_curve* c) {
    composite_ = nullptr;
    return c;
  }

  composite_curve* composite_;
};

// The walk of a boundary's segments to its parameter-space chain, which
// both the chain's extraction and the reading of its curves' degrees take,
// so that the two never part. The sink hears, segment by segment, a curve
// the chain copies (copy), or that the chain is a composite already there
// (existing), one select already there (single), or none (abandon); then
// finish. Each of existing, single, abandon and finish ends the walk with
// the sink's answer.
template <class Sink>
auto walk_pcurves(const segment_list& list, Sink& sink) {
  const int n = list.count;
  for (int k = 0; k < n; ++k) {
    const composite_curve_segment* segment = list.segments[k];
    const select_ref* c = segment != nullptr ? segment->parent_curve : nullptr;
    const int code = c != nullptr && c->target != nullptr ? c->code : 0;
    if (code == surface_curve::kCode) {
      const select_ref* d = surface_curve_pcurve(static_cast<const surface_curve*>(c->target));
      if (d == nullptr) return sink.abandon();
      if (n == 1) {
        if (composite_curve* existing = composite_behind(d)) return sink.existing(existing);
        if (d->code == 120) return sink.single(static_cast<select_ref*>(d->target));
      }
      sink.copy(k, d->code == 120 ? static_cast<const select_ref*>(d->target) : d);
      if (n == 1) return sink.finish();
    } else if (code == composite_curve::kCode && n == 1) {
      return sink.existing(static_cast<composite_curve*>(c->target));
    } else if (code == pcurve::kCode) {
      const select_ref* d = pcurve_curve(static_cast<const pcurve*>(c->target));
      if (d == nullptr) return sink.abandon();
      sink.copy(k, d->code == 120 ? static_cast<const select_ref*>(d->target) : d);
    } else {
      return sink.abandon();
    }
  }
  return sink.finish();
}

// The walk's sink that builds the chain.
class pcurve_chain {
 public:
  explicit pcurve_chain(int count) : chain_(count) {}
  void copy(int k, const select_ref* c) { chain_.add_copy(k, c); }
  composite_curve* existing(composite_curve* e) { return chain_.abandon(shared_composite(e)); }
  composite_curve* single(select_ref* c) { return chain_.single_shared(c); }
  composite_curve* abandon() { return chain_.abandon(nullptr); }
  composite_curve* finish() { return chain_.finish(); }

 private:
  chain_builder chain_;
};

composite_curve* extract_pcurves(const segment_list& list) {
  pcurve_chain chain(list.count);
  return walk_pcurves(list, chain);
}

// The walk's sink that reads the degrees of the curves the chain would
// hold: a copied select holds the curve when the chain copies its code. A
// chain that cannot be made holds nothing.
class pcurve_degrees {
 public:
  explicit pcurve_degrees(boundary_pcurve_degree& highest) : highest_(highest) {}
  void copy(int, const select_ref* c) {
    if (c != nullptr && chain_copies_code(c->code)) take(c);
  }
  void existing(const composite_curve* e) {
    for (int k = 0; k < e->segment_count; ++k) take(boundary_segment_curve(e, k));
    finish();
  }
  void single(const select_ref* c) {
    take(c);
    finish();
  }
  void abandon() {}
  void finish() {
    if (chain_.degree > highest_.degree) highest_ = chain_;
  }

 private:
  void take(const select_ref* c) {
    const int degree = curve_nurbs_degree(c);
    if (degree > chain_.degree) chain_ = {c, degree};
  }

  boundary_pcurve_degree& highest_;
  boundary_pcurve_degree chain_;
};

void read_pcurve_degrees(const segment_list& list, boundary_pcurve_degree& highest) {
  pcurve_degrees degrees(highest);
  walk_pcurves(list, degrees);
}

composite_curve* extract_curves(const segment_list& list, bool inner) {
  const int n = list.count;
  chain_builder chain(n);
  for (int k = 0; k < n; ++k) {
    const composite_curve_segment* segment = list.segments[k];
    select_ref* c = segment != nullptr ? segment->parent_curve : nullptr;
    const int code = c != nullptr && c->target != nullptr ? c->code : 0;
    if (code == surface_curve::kCode) {
      select_ref* s = static_cast<const surface_curve*>(c->target)->curve_3d;
      if (n == 1) {
        if (s != nullptr && s->code == composite_curve::kCode && s->target != nullptr)
          return chain.abandon(shared_composite(static_cast<composite_curve*>(s->target)));
        if (s == nullptr && inner) return chain.abandon(nullptr);
        return chain.single_shared(s);
      }
      chain.add_copy(k, s);
    } else if (code == composite_curve::kCode && n == 1) {
      return chain.abandon(shared_composite(static_cast<composite_curve*>(c->target)));
    } else if (code == pcurve::kCode) {
      return chain.abandon(nullptr);
    } else {
      chain.add_copy(k, c);
    }
  }
  return chain.finish();
}

segment_list outer_list(const outer_boundary_curve* outer) { return {outer->segments, outer->segments != nullptr ? outer->segment_count : 0}; }

segment_list own_list(const boundary_curve* b) {
  return {b->segments, b->segments != nullptr ? b->segment_count : 0};
}

bool has_boundaries(const curve_bounded_surface* face) { return face != nullptr && face->boundaries != nullptr; }

composite_curve* empty_composite() { return new_composite_curve(); }

template <class Extract>
composite_curve* outer_boundary(const curve_bounded_surface* face, Extract extract) {
  if (!has_boundaries(face)) return empty_composite();
  const outer_boundary_curve* outer = find_outer(face);
  if (outer == nullptr) return nullptr;
  return extract(outer_list(outer));
}

template <class Extract>
composite_curve* inner_boundary(const curve_bounded_surface* face, int k, Extract extract) {
  if (!has_boundaries(face)) return empty_composite();
  const int position = inner_position(face, k);
  if (position < 0 || face->boundaries[position] == nullptr) return nullptr;
  return extract(own_list(face->boundaries[position]));
}

}  // namespace

int inner_boundary_count(const curve_bounded_surface* face) {
  if (!has_boundaries(face)) return -1;
  for (int i = 0; i < face->boundary_count; ++i)
    if (is_outer(face->boundaries[i])) return face->boundary_count - 1;
  return face->boundary_count;
}

composite_curve* outer_boundary_pcurves(const curve_bounded_surface* face) {
  return outer_boundary(face, extract_pcurves);
}

composite_curve* outer_boundary_curves(const curve_bounded_surface* face) {
  return outer_boundary(face, [](const segment_list& list) { return extract_curves(list, false); });
}

composite_curve* inner_boundary_pcurves(const curve_bounded_surface* face, int k) {
  return inner_boundary(face, k, extract_pcurves);
}

composite_curve* inner_boundary_curves(const curve_bounded_surface* face, int k) {
  return inner_boundary(face, k, [](const segment_list& list) { return extract_curves(list, true); });
}

boundary_pcurve_degree highest_boundary_pcurve_degree(const curve_bounded_surface* face) {
  boundary_pcurve_degree highest;
  if (!has_boundaries(face)) return highest;
  if (const outer_boundary_curve* outer = find_outer(face)) read_pcurve_degrees(outer_list(outer), highest);
  for (int k = 0; k < inner_boundary_count(face); ++k) {
    const int position = inner_position(face, k);
    if (position >= 0 && face->boundaries[position] != nullptr)
      read_pcurve_degrees(own_list(face->boundaries[position]), highest);
  }
  return highest;
}

int copy_curve_select(const select_ref* source, select_ref* target) {
  if (target == nullptr) return 0;
  const int code = source != nullptr ? source->code : 0;
  const bool curve = chain_copies_code(code);
  target->code = curve ? code : 0;
  target->target = curve ? source->target : nullptr;
  return curve ? 1 : 0;
}

void compact_composite_curve(composite_curve* composite) {
  if (composite == nullptr || composite->segments == nullptr) return;
  composite_curve_segment** s = composite->segments;
  int i = 0;
  while (i < composite->segment_count) {
    if (s[i] == nullptr) {
      ++i;
      continue;
    }
    select_ref* curve = s[i]->parent_curve;
    if (curve != nullptr && curve->code != 0 && curve->target != nullptr) {
      ++i;
      continue;
    }
    // An empty select that the composite owns goes back to the pool.
    if (curve != nullptr && composite->ownership_mode == 0) libere_curve_entity(curve);
    if (curve != nullptr && composite->ownership_mode == 2) free_entity_block(curve, select_ref::kCode);
    const int last = composite->segment_count - 1;
    for (int j = i; j < last; ++j) s[j]->parent_curve = s[j + 1] != nullptr ? s[j + 1]->parent_curve : nullptr;
    // The last segment record's curve moved down: the record itself goes.
    if (s[last] != nullptr) {
      s[last]->parent_curve = nullptr;
      s[last] = composite->ownership_mode == 0 ? libere_composite_curve_segment(s[last])
                                               : (free_entity_block(s[last], composite_curve_segment::kCode), nullptr);
    }
    composite->segment_count = last;
  }
}

int boundary_list_count(const curve_bounded_surface* face) { return face == nullptr ? -1 : face->boundary_count; }

select_ref* boundary_segment_curve(const composite_curve* composite, int k) {
  if (composite == nullptr || composite->segments == nullptr || k < 0 || k >= composite->segment_count ||
      composite->segments[k] == nullptr)
    return nullptr;
  return composite->segments[k]->parent_curve;
}

int boundary_item_count(const boundary_curve* boundary) { return boundary == nullptr ? -1 : boundary->segment_count; }

}  // namespace ov
