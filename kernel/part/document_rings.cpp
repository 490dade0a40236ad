/*
 * Finds and breaks reference rings among part objects after a load. Links lists the pointers each
 * class holds, and AsItsClass reaches them by switching on Kind. HasRing walks those links depth
 * first from the document. If it finds a ring, CutRings clears the links of every object the walk
 * reached. Each CutLinks clears every member its Links reports, and the documents' CutLinks also
 * empty their parameters and equations.
 */
#include "document_rings.h"

#include <unordered_map>
#include <utility>

#include "assembly.h"
#include "instance.h"
#include "mate.h"
#include "part.h"

namespace ov::part {

namespace {

template <class List>
void AppendItems(std::vector<IUnknown*>& links, const List& list) {
  for (auto* item : list) links.push_back(item);
}

void AppendNames(std::vector<IUnknown*>& links, const NameMap& names) {
  // Each name entry holds its own reference to its element, so that reference counts as a link.
  for (const NameMap::Entry& entry : names.Entries()) links.push_back(entry.element.get());
}

template <class T>
IUnknown* Own(const Held<T>& held) {
  // A null holder gives a null link, which OwnObject turns into a skipped branch.
  return held ? static_cast<IOVPartObject*>(held.get()) : nullptr;
}

// Calls visit with the object as its own class; a placement holds no
// counted reference, so it is passed over.
template <class Visit>
void AsItsClass(IOVPartObject& object, Visit&& visit) {
  switch (object.Kind()) {
    case PartObjectKind::Part:
      return visit(static_cast<Part&>(object));
    case PartObjectKind::Assembly:
      return visit(static_cast<Assembly&>(object));
    case PartObjectKind::Instance:
      return visit(static_cast<Instance&>(object));
    case PartObjectKind::Mate:
      return visit(static_cast<Mate&>(object));
    case PartObjectKind::Placement:
      return;
  }
}

std::vector<IUnknown*> LinksOf(IOVPartObject& object) {
  std::vector<IUnknown*> links;
  // A placement leaves links empty, so the walk treats it as a leaf.
  AsItsClass(object, [&](auto& own) { links = own.Links(); });
  return links;
}

void CutLinksOf(IOVPartObject& object) {
  AsItsClass(object, [](auto& own) { own.CutLinks(); });
}

ComPtr<IOVPartObject> OwnObject(IUnknown* object) {
  ComPtr<IOVPartObject> own;
  // Only part objects are followed; anything else ends that branch of the walk.
  if (object && SUCCEEDED(object->QueryInterface(IID_IOVPartObject, own.PutVoid()))) return own;
  return {};
}

// Depth first, without recursion: a hostile graph may nest as deep as it is
// long. An object still open when it is met again closes a ring.
bool HasRing(IOVPartObject* start, std::vector<ComPtr<IOVPartObject>>& reached) {
  struct Open {
    IOVPartObject* object;
    std::vector<IUnknown*> links;
    std::size_t next = 0;
  };
  enum class Mark { Open, Done };
  // Open marks objects on the current path, Done those fully explored: meeting a Done object again
  // (two instances of one part) is a shared reference, not a ring.
  std::unordered_map<IOVPartObject*, Mark> marks{{start, Mark::Open}};
  reached.emplace_back(start);
  std::vector<Open> path{{start, LinksOf(*start)}};
  while (!path.empty()) {
    // top is not used after the push_back below, which may move the path's storage.
    Open& top = path.back();
    if (top.next == top.links.size()) {
      marks[top.object] = Mark::Done;
      path.pop_back();
      continue;
    }
    // next advances before the child is pushed, so this frame resumes at the following link.
    const ComPtr<IOVPartObject> own = OwnObject(top.links[top.next++]);
    if (!own) continue;
    const auto [mark, added] = marks.try_emplace(own.get(), Mark::Open);
    if (!added) {
      if (mark->second == Mark::Open) return true;
      continue;
    }
    reached.push_back(own);
    path.push_back({own.get(), LinksOf(*own.get())});
  }
  return false;
}

}  // namespace

bool CutRings(IUnknown& document) {
  const ComPtr<IOVPartObject> start = OwnObject(&document);
  if (!start) return false;
  // Held here, so that no object goes while the others are cut.
  std::vector<ComPtr<IOVPartObject>> reached;
  // Without a ring, nothing is changed and the references held in reached are simply released.
  if (!HasRing(start.get(), reached)) return false;
  // Every object reached was made by this load, or is the document itself:
  // what they hold is what the refused graph gave them.
  for (const ComPtr<IOVPartObject>& object : reached) CutLinksOf(*object.get());
  return true;
}

std::vector<IUnknown*> Part::Links() const {
  std::vector<IUnknown*> links{solid_.get()};
  for (const ComPtr<IUnknown>& item : geometry_) links.push_back(item.get());
  AppendItems(links, extraObjects_);
  AppendItems(links, elements_);
  AppendNames(links, names_);
  AppendItems(links, Attributes());
  return links;
}

void Part::CutLinks() {
  // Parameters and equations are not among the links walked, yet they are emptied here too.
  solid_ = {};
  geometry_.clear();
  extraObjects_.Clear();
  elements_.Clear();
  names_.Clear();
  state_.Parameters().Clear();
  state_.Equations().Clear();
  Attributes().Clear();
}

std::vector<IUnknown*> Assembly::Links() const {
  std::vector<IUnknown*> links;
  for (const Held<Instance>& instance : instances_.Instances()) links.push_back(Own(instance));
  for (const Held<Mate>& mate : mates_) links.push_back(Own(mate));
  AppendItems(links, elements_);
  AppendNames(links, instances_.Names());
  AppendItems(links, Attributes());
  return links;
}

void Assembly::CutLinks() {
  // Instance names are kept apart from the instances, so they are cleared on their own.
  instances_.Replace({});
  instances_.Names().Clear();
  mates_.clear();
  elements_.Clear();
  state_.Parameters().Clear();
  state_.Equations().Clear();
  Attributes().Clear();
}

std::vector<IUnknown*> Instance::Links() const {
  std::vector<IUnknown*> links{placement_.get(), part_.get()};
  AppendItems(links, Attributes());
  return links;
}

void Instance::CutLinks() {
  placement_ = {};
  part_ = {};
  Attributes().Clear();
}

std::vector<IUnknown*> Mate::Links() const {
  // A mate links both instances and both planes and placements; a null member adds a null link,
  // which the walk skips.
  return {Own(first_), Own(second_), plane1_.get(), plane2_.get(), placement1_.get(), placement2_.get()};
}

void Mate::CutLinks() {
  first_ = {};
  second_ = {};
  plane1_ = {};
  plane2_ = {};
  placement1_ = {};
  placement2_ = {};
}

}  // namespace ov::part
