#pragma once
// A whole compound file to and from its tree of elements.
#include <memory>
#include <span>
#include <vector>

#include "cfb_format.h"
#include "element_tree.h"
#include "file_image.h"
#include "file_source.h"

namespace ov::cfb {

// Reads every storage and stream. Raises STG_E_INVALIDHEADER for a file
// without a usable header, STG_E_READFAULT for one cut short, and
// STG_E_DOCFILECORRUPT for any other inconsistency; nothing read is trusted
// to size an allocation before it has been checked against the file.
stg::ElementPtr ReadCompoundFile(std::span<const Byte> file);
// The same from a source, which the tree's large streams share (rather than
// copy) when it is an open file.
stg::ElementPtr ReadCompoundFile(std::shared_ptr<stg::FileSource> file);

// The file that holds root and everything below it. Version 3 (512-byte
// sectors) is what this system writes; version 4 exists for tests of readers.
// The image references the streams' bytes, so root must stay unchanged while
// it is in use.
FileImage WriteCompoundImage(const stg::Element& root, std::uint16_t majorVersion = 3);
// The same in one buffer.
std::vector<Byte> WriteCompoundFile(const stg::Element& root, std::uint16_t majorVersion = 3);

}  // namespace ov::cfb
