#include "import_client.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "addin/ole_dm_interfaces.h"
#include "catia/catia_input.h"
#include "catia/import_reports.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/library.h"
#include "platform/owned_values.h"
#include "platform/process.h"
#include "platform/stream.h"
#include "platform/ui.h"
#include "platform/ui_script.h"

namespace ov::ovimport {
namespace {

namespace fs = std::filesystem;

constexpr const char* kChooserTitle = "Catia to SOLIDWORKS";
constexpr int kChooserList = 1003;

struct ComSession {
  ComSession() { CoInitialize(nullptr); }
  ~ComSession() { CoUninitialize(); }
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;
};

// The documents' temporary files: removed unless both were renamed into place.
class PendingFiles {
 public:
  explicit PendingFiles(fs::path base) : base_(std::move(base)) {}
  ~PendingFiles() {
    std::error_code ignored;
    for (const fs::path& file : {Temporary(".ovp"), Temporary(".wrl")}) fs::remove(file, ignored);
  }
  PendingFiles(const PendingFiles&) = delete;
  PendingFiles& operator=(const PendingFiles&) = delete;

  fs::path Temporary(const char* extension) const {
    return base_.string() + extension + ".part" + std::to_string(getpid());
  }
  fs::path Final(const char* extension) const { return base_.string() + extension; }
  // Both documents in place, or neither.
  bool Commit(std::error_code& failed) {
    fs::rename(Temporary(".ovp"), Final(".ovp"), failed);
    if (failed) return false;
    fs::rename(Temporary(".wrl"), Final(".wrl"), failed);
    if (!failed) return true;
    std::error_code ignored;
    fs::remove(Final(".ovp"), ignored);
    return false;
  }

 private:
  fs::path base_;
};

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

class Client {
 public:
  Client(const Request& request, std::FILE* out, std::FILE* errors) : request_(request), out_(out), errors_(errors) {}

  int Run() {
    std::error_code failed;
    const fs::path file = fs::absolute(request_.file, failed);
    const fs::path folder = fs::absolute(request_.outFolder, failed);
    if (!failed) fs::create_directories(folder, failed);
    // The import writes its reports into the working folder: the out folder.
    if (!failed) fs::current_path(folder, failed);
    if (failed) return Fail("cannot work in " + folder.string() + ": " + failed.message());
    if (request_.allModels) SetEnv("OV_UI", "unattended");
    const ComSession com;
    std::unique_ptr<ScriptedUi> chooser = AnswerChooser();
    ComPtr<IOVCATIAOleDM> server;
    if (const int code = Load(file, server); code != kMade) return code;
    if (chooser && chooser->Pending() > 0) {
      quiet_ = true;
      chooser->ExpectAllUsed();
      std::fprintf(out_, "ovimport: the file holds one model; --models was not asked for\n");
    }
    chooser.reset();
    LONG solids = 0;
    IOVCATIAPartsCollection* parts = nullptr;  // the server's own, not counted
    if (FAILED(server->get_Parts(&parts)) || !parts || FAILED(parts->get_Count(&solids)))
      return Fail("the server gives no parts collection");
    if (solids == 0) return NothingMade(file, "no model of it gave a solid");
    return Save(server, file, folder, static_cast<int>(solids));
  }

 private:
  // --models N,...: the chooser is answered with those entries, through the
  // platform's scripted user; anything else it is asked is reported, not fatal.
  std::unique_ptr<ScriptedUi> AnswerChooser() {
    if (request_.models.empty()) return nullptr;
    auto ui = std::make_unique<ScriptedUi>([this](const std::string& report) {
      if (quiet_) return;
      const std::string first = report.substr(0, report.find('\n'));
      std::fprintf(errors_, "ovimport: %s\n", first.c_str());
    });
    std::vector<int> positions;
    for (const int model : request_.models) positions.push_back(model - 1);
    ui->Answer(DialogAnswer(kChooserTitle).Select(kChooserList, positions).Press(IDOK));
    return ui;
  }

  int Load(const fs::path& file, ComPtr<IOVCATIAOleDM>& server) {
    // What the file is, in plain words, for when the server refuses it with its code.
    const std::string problem = catia::catia_input_problem(catia::classify_catia_input(file.string()));
    ComPtr<IPersistFile> persist;
    const HRESULT made =
        CoCreateInstance(CLSID_OVCATIAOleDM, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, persist.PutVoid());
    if (made == REGDB_E_CLASSNOTREG) return NotRegistered("the CATIA file server (Brenvik.OVCATIAOleDM)", "Brenvik.so");
    if (FAILED(made)) return Fail("the CATIA file server cannot be made (" + Hex(made) + ")");
    const std::u16string name = Utf8ToUtf16(file.string());
    const HRESULT loaded = persist->Load(name.c_str(), 0);
    if (loaded == S_FALSE)
      return NothingMade(file, problem.empty() ? "the server refused the file" : "the file " + problem);
    if (FAILED(loaded)) return Fail("loading " + file.string() + " failed (" + Hex(loaded) + ")");
    if (FAILED(persist->QueryInterface(IID_IOVCATIAOleDM, server.PutVoid())))
      return Fail("the CATIA file server lacks IOVCATIAOleDM");
    return kMade;
  }

  int Save(const ComPtr<IOVCATIAOleDM>& server, const fs::path& file, const fs::path& folder, int solids) {
    PendingFiles files(folder / file.stem());
    const fs::path document = files.Temporary(".ovp");
    if (const HRESULT saved = server->SaveAsOVP(BstrText(document.string()).get()); FAILED(saved))
      return Fail("SaveAsOVP failed (" + Hex(saved) + ")");
    std::string vrml;
    if (const int code = Draw(document, solids, vrml); code != kMade) return code;
    {
      std::ofstream text(files.Temporary(".wrl"), std::ios::binary | std::ios::trunc);
      text << vrml;
      if (!text.flush()) return Fail("cannot write " + files.Temporary(".wrl").string());
    }
    std::error_code failed;
    if (!files.Commit(failed)) return Fail("cannot put the documents in place: " + failed.message());
    const char* kind = solids == 1 ? "part document" : "assembly document";
    std::fprintf(out_, "made %s: %s, %d solid%s\n", files.Final(".ovp").c_str(), kind, solids, solids == 1 ? "" : "s");
    std::fprintf(out_, "made %s: VRML 2.0 of it (view3dscene %s)\n", files.Final(".wrl").c_str(),
                 files.Final(".wrl").c_str());
    std::fprintf(out_, "the import's reports are in %s\n", folder.c_str());
    // What the import could not convert is not in the documents: not a whole success.
    if (const int left = catia::left_out_count(file.string()); left > 0)
      return Fail(std::to_string(left) + (left == 1 ? " entity" : " entities") +
                  " of the model could not be converted and left out (" +
                  catia::kept_report_name(file.string(), "STDERR.QFG") + " names it)");
    return kMade;
  }

  // The saved document read back through the part server, drawn as VRML 2.0.
  int Draw(const fs::path& document, int solids, std::string& vrml) {
    const CLSID& clsid = solids == 1 ? CLSID_OVPart : CLSID_OVAssembly;
    ComPtr<IOVParts> parts;
    const HRESULT made = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                          solids == 1 ? IID_IOVPart : IID_IOVAssembly, parts.PutVoid());
    if (made == REGDB_E_CLASSNOTREG) return NotRegistered("the part server (OVPart)", "OVPart.so");
    if (FAILED(made)) return Fail("the part server cannot be made (" + Hex(made) + ")");
    if (const HRESULT loaded = parts->LoadFrom(BstrText(document.string()).get()); FAILED(loaded))
      return Fail("the saved document does not load (" + Hex(loaded) + ")");
    ComPtr<IOVVrml> drawn;
    if (FAILED(parts->QueryInterface(IID_IOVVrml, drawn.PutVoid()))) return Fail("the document cannot be drawn");
    BstrText text;
    if (const HRESULT exported = drawn->ExportVRML(2.0f, text.Put()); FAILED(exported))
      return Fail("ExportVRML failed (" + Hex(exported) + ")");
    vrml = BstrUtf8(text.get());
    return kMade;
  }

  int Fail(const std::string& why) {
    std::fprintf(errors_, "ovimport: %s\n", why.c_str());
    return kFailed;
  }

  int NotRegistered(const std::string& what, const std::string& module) {
    const fs::path beside = fs::path(ModulePathOf(reinterpret_cast<const void*>(&RunImport))).parent_path() / module;
    return Fail(what + " is not registered: register the servers first, e.g. regsvr32 " + beside.string() +
                " (scripts/run registers every built server)");
  }

  int NothingMade(const fs::path& file, const std::string& why) {
    std::fprintf(errors_, "ovimport: nothing made of %s: %s\n", file.c_str(), why.c_str());
    return kNothingMade;
  }

  const Request& request_;
  std::FILE* out_;
  std::FILE* errors_;
  bool quiet_ = false;
};

}  // namespace

int RunImport(const Request& request, std::FILE* out, std::FILE* errors) {
  return Client(request, out, errors).Run();
}

}  // namespace ov::ovimport
