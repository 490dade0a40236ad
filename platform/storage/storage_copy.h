#pragma once
// Copying elements into any IStorage through its public methods, so that a
// copy works between files, between implementations and within one file.
#include <string>

#include "element_tree.h"
#include "platform/storage.h"

namespace ov::stg {

// What happens to a storage of the same name already in the destination:
// CopyTo merges into it, MoveElementTo replaces it.
enum class ExistingStorage { kMerge, kReplace };

// Copies element (a stream, or a storage with everything below it) into dest
// under name. Raises the first failure of the destination.
void CopyElementTo(IStorage& dest, const Element& element, const std::u16string& name, ExistingStorage existing);

// Gives dest the class and state bits of source and copies its children,
// leaving out those named in exclude and, when asked, all streams or all
// storages.
void CopyChildrenTo(IStorage& dest, const Element& source, SNB exclude, bool skipStreams, bool skipStorages);

}  // namespace ov::stg
