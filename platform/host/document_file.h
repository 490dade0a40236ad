#pragma once
// Saving a document as its text file.
#include <string>

#include "host/host_model.h"
#include "host/host_session.h"

namespace ov::host {

// The names a document may be saved under: the add-in builds them from the
// model's names, which come from the file being imported, so a name never
// climbs out with "..", and while a save folder is set it stays inside it
// (no absolute name).
bool AcceptableSaveName(const HostOptions& options, const std::string& fileName);

// Writes the document's text under fileName (a Windows or host path; a
// relative one lies in the save folder of the options). False when the file
// cannot be written or the name is not acceptable; true without writing when
// the options keep files in memory.
bool SaveDocumentFile(const HostOptions& options, const std::string& fileName, const Document& document);

}  // namespace ov::host
