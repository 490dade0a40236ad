// IPersistFile::Load of the CATIA file server: the import with one kernel
// writer per chosen model, each handing its finished solids to this object.
#include <exception>
#include <vector>

#include "addin/ole_dm_server.h"
#include "catia/conversion_steps.h"
#include "catia/import_entry.h"
#include "catia/import_reports.h"
#include "catia/progress.h"
#include "platform/guid.h"
#include "platform/ui.h"

namespace ov {

namespace {

// Whatever breaks the import leaves nothing of it open and is shown in the
// support box before the boundary turns it into Load's answer.
class ImportBreakGuard {
 public:
  ImportBreakGuard() = default;
  ImportBreakGuard(const ImportBreakGuard&) = delete;
  ImportBreakGuard& operator=(const ImportBreakGuard&) = delete;
  ~ImportBreakGuard() {
    if (std::uncaught_exceptions() <= pending_) return;
    catia::close_models();
    const std::string text =
        std::string("Unhandled condition from Catia To OLEDM. ") + "\nAsk for support at " + catia::kSupportContact;
    MessageBoxA(nullptr, text.c_str(), "Orvane Product Support Information", MB_ICONINFORMATION);
  }

 private:
  int pending_ = std::uncaught_exceptions();
};

}  // namespace

// The whole path is handed on, however long: a name cut to a buffer could
// open another file.
HRESULT CATIAOleDM::Load(LPCOLESTR pszFileName, DWORD) {
  if (!pszFileName) return E_POINTER;
  return ComBoundary([&] {
    const ImportBreakGuard guard;
    file_name_ = pszFileName;
    has_file_name_ = true;
    return Import(Utf16ToUtf8(file_name_));
  });
}

// S_FALSE: the file refused, or no model of it chosen.
// An import the user aborted (the progress dialog's Abort, Ctrl-C on a
// terminal) made part of what was asked at most: the solids finished before
// the abort would pass for the whole file, and a client that saved them would
// report a partial document as made. Load keeps none of them, so the object
// is as it was before, and answers E_ABORT.
HRESULT CATIAOleDM::Import(const std::string& path) {
  const catia::ModelHeaderEcho echo;
  catia::cancel_flag = 0;
  std::vector<int> chosen;
  catia::start_file_reports(path);
  if (catia::open_models(path.c_str(), 0, &chosen) == -1) return S_FALSE;
  // No model chosen (the chooser cancelled, or left with none selected):
  // nothing of the file to convert, as for a file refused; the client tells
  // the two apart by the file.
  if (chosen.empty()) {
    catia::close_models();
    return S_FALSE;
  }
  const std::size_t earlier = solids_.size();
  for (const int model : chosen) {
    COleDMWriter writer(this, false);
    if (catia::cancel_flag) continue;
    catia::convert_model(path.c_str(), 0, nullptr, model, &writer);
    catia::keep_model_reports(path);
  }
  // A choice no conversion took over goes with the import.
  catia::close_models();
  if (!catia::cancel_flag) return S_OK;
  std::size_t position = 0;
  solids_.RemoveIf([&](IDispatch*) { return position++ >= earlier; });
  return E_ABORT;
}

}  // namespace ov
