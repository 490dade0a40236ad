// The in-memory registry: keys in creation order, names matched without letter
// case, contents shared between copies until one of them changes.
#include <array>
#include <atomic>
#include <stdexcept>

#include "named_list.h"
#include "platform/registry_tree.h"
#include "reg_names.h"
#include "reg_text.h"

namespace ov {
namespace {

struct Key {
  reg::NamedList<Key> subkeys;
  reg::NamedList<RegValue> values;
  bool operator==(const Key&) const = default;
};

reg::KeyPath CheckedPath(std::string_view path) {
  std::string problem;
  auto split = reg::SplitPath(path, &problem);
  if (!split) throw std::invalid_argument("bad registry path: " + problem);
  return *split;
}

void CheckValueName(std::string_view name) {
  if (!reg::IsValueName(name)) throw std::invalid_argument("line break in the value name '" + std::string(name) + "'");
}

// Writes the sections of key and of every key below it; path is key's full path.
void ExportKey(std::string& out, std::string& path, const Key& key, bool withSection) {
  if (withSection) {
    reg::AppendKeyLine(out, path);
    for (const auto& value : key.values.Nodes()) reg::AppendValueLine(out, value->name, value->value);
    out += '\n';
  }
  for (const auto& sub : key.subkeys.Nodes()) {
    std::size_t length = path.size();
    path += '\\';
    path += sub->name;
    ExportKey(out, path, sub->value, true);
    path.resize(length);
  }
}

}  // namespace

struct RegistryTree::Impl {
  std::array<Key, reg::kRootCount> roots;

  // The key of path, with its full path in stored letter case when fullPath is given.
  // The path walked name by name in place, once reg::IsKeyPath has taken it:
  // every query of a key or value comes here.
  const Key* Find(std::string_view path, std::string* fullPath = nullptr) const {
    if (!reg::IsKeyPath(path)) return nullptr;
    std::size_t end = path.find('\\');
    const reg::Root root = *reg::ParseRoot(path.substr(0, end));
    const Key* key = &roots[static_cast<int>(root)];
    if (fullPath) *fullPath = reg::RootName(root);
    while (end != std::string_view::npos) {
      const std::size_t start = end + 1;
      end = path.find('\\', start);
      const auto* node = key->subkeys.FindNode(path.substr(start, end == std::string_view::npos ? end : end - start));
      if (!node) return nullptr;
      if (fullPath) {
        *fullPath += '\\';
        *fullPath += node->name;
      }
      key = &node->value;
    }
    return key;
  }
  Key* Find(std::string_view path) { return const_cast<Key*>(std::as_const(*this).Find(path)); }

  Key& Create(const reg::KeyPath& path, bool* created) {
    Key* key = &roots[static_cast<int>(path.root)];
    *created = false;
    for (std::string_view name : path.names) {
      bool added = false;
      key = &key->subkeys.FindOrAdd(name, &added);
      *created = *created || added;
    }
    return *key;
  }
};

const RegistryTree::Impl& RegistryTree::Read() const {
  static const Impl empty;
  return impl_ ? *impl_ : empty;
}

RegistryTree::Impl& RegistryTree::Write() {
  if (!impl_) {
    impl_ = std::make_shared<Impl>();
  } else if (impl_.use_count() > 1) {
    impl_ = std::make_shared<Impl>(*impl_);
  } else {
    // The last other owner may have just let go on another thread; see its reads
    // finish before this one writes.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *impl_;
}

RegistryTree::RegistryTree() = default;
RegistryTree::~RegistryTree() = default;
RegistryTree::RegistryTree(const RegistryTree&) = default;
RegistryTree& RegistryTree::operator=(const RegistryTree&) = default;
RegistryTree::RegistryTree(RegistryTree&&) noexcept = default;
RegistryTree& RegistryTree::operator=(RegistryTree&&) noexcept = default;

bool RegistryTree::KeyExists(std::string_view path) const { return Read().Find(path) != nullptr; }

bool RegistryTree::CreateKey(std::string_view path) {
  reg::KeyPath split = CheckedPath(path);
  if (Read().Find(path)) return false;
  bool created = false;
  Write().Create(split, &created);
  return created;
}

bool RegistryTree::DeleteKey(std::string_view path) {
  reg::KeyPath split = CheckedPath(path);
  if (split.names.empty()) throw std::invalid_argument("a root key cannot be deleted");
  if (!Read().Find(path)) return false;
  std::string_view parentPath = path.substr(0, path.rfind('\\'));
  return Write().Find(parentPath)->subkeys.Erase(split.names.back());
}

void RegistryTree::SetValue(std::string_view path, std::string_view name, RegValue value) {
  reg::KeyPath split = CheckedPath(path);
  CheckValueName(name);
  bool created = false;
  // An existing name keeps the case it was created with.
  Write().Create(split, &created).values.FindOrAdd(name) = std::move(value);
}

void RegistryTree::SetString(std::string_view path, std::string_view name, std::string_view text) {
  SetValue(path, name, RegValue::String(text));
}

const RegValue* RegistryTree::FindValue(std::string_view path, std::string_view name) const {
  const Key* key = Read().Find(path);
  return key ? key->values.Find(name) : nullptr;
}

bool RegistryTree::DeleteValue(std::string_view path, std::string_view name) {
  CheckedPath(path);
  if (!FindValue(path, name)) return false;
  return Write().Find(path)->values.Erase(name);
}

std::vector<std::string> RegistryTree::SubKeys(std::string_view path) const {
  std::vector<std::string> names;
  if (const Key* key = Read().Find(path))
    for (const auto& sub : key->subkeys.Nodes()) names.push_back(sub->name);
  return names;
}

std::vector<std::pair<std::string, RegValue>> RegistryTree::Values(std::string_view path) const {
  std::vector<std::pair<std::string, RegValue>> values;
  if (const Key* key = Read().Find(path))
    for (const auto& value : key->values.Nodes()) values.emplace_back(value->name, value->value);
  return values;
}

void RegistryTree::Apply(std::string_view regText) {
  std::vector<reg::RegSection> sections = reg::ParseRegText(regText);
  RegistryTree result(*this);  // so that even running out of memory leaves this tree whole
  for (reg::RegSection& section : sections) {
    if (section.remove) {
      result.DeleteKey(section.key);
      continue;
    }
    bool created = false;
    Key& key = result.Write().Create(*reg::SplitPath(section.key), &created);
    for (reg::RegValueEdit& edit : section.values) {
      if (edit.value)
        key.values.FindOrAdd(edit.name) = std::move(*edit.value);
      else
        key.values.Erase(edit.name);
    }
  }
  *this = std::move(result);
}

std::string RegistryTree::Export(std::string_view path) const {
  std::string out(reg::kRegedit4Header);
  out += "\n\n";
  const Impl& impl = Read();
  if (path.empty()) {
    // A root is always there, so it needs a section only for its own values.
    for (int r = 0; r < reg::kRootCount; ++r) {
      std::string rootPath(reg::RootName(static_cast<reg::Root>(r)));
      ExportKey(out, rootPath, impl.roots[r], !impl.roots[r].values.Empty());
    }
  } else if (std::string fullPath; const Key* key = impl.Find(path, &fullPath)) {
    ExportKey(out, fullPath, *key, true);
  }
  return out;
}

bool RegistryTree::operator==(const RegistryTree& other) const {
  return impl_ == other.impl_ || Read().roots == other.Read().roots;
}

}  // namespace ov
