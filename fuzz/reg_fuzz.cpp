// The .reg reader: the input is applied as registry text to an empty tree. A
// text that is refused must be refused whole (the tree stays empty); a text
// that is taken must export to a text that re-imports to the same tree and
// exports again to the same text.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/registry_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ov::RegistryTree empty;
  ov::RegistryTree tree;
  try {
    tree.Apply(text);
  } catch (const ov::RegFormatError&) {
    if (!(tree == empty)) ov::fuzz::Finding("a refused text changed the tree");
    return 0;
  }
  const std::string exported = tree.Export();
  ov::RegistryTree again;
  try {
    again.Apply(exported);
  } catch (const ov::RegFormatError& e) {
    ov::fuzz::Finding(std::string("an exported tree does not import again: ") + e.what());
  }
  if (!(again == tree)) ov::fuzz::Finding("export then import gives another tree");
  if (again.Export() != exported) ov::fuzz::Finding("a re-imported tree exports to another text");
  return 0;
}
