#pragma once
// Saving a document as its text file.
#include <string>

#include "host/host_model.h"
#include "host/host_session.h"

namespace ov::host {

// Writes the document's text under fileName (a Windows or host path; a
// relative one lies in the save folder of the options). False when the file
// cannot be written; true without writing when the options keep files in memory.
bool SaveDocumentFile(const HostOptions& options, const std::string& fileName, const Document& document);

}  // namespace ov::host
