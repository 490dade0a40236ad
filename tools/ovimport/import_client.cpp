#include "import_client.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "addin/ole_dm_interfaces.h"
#include "catia/catia_input.h"
#include "catia/import_reports.h"
#include "document_drawing.h"
#include "drawing_file.h"
#include "framed_drawing.h"
#include "imported_document.h"
#include "kernel/dm_render.h"
#include "kernel/part_interfaces.h"
#include "kept_messages.h"
#include "model_choice.h"
#include "nothing_made.h"
#include "pending_files.h"
#include "phase_dialog.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/free_memory.h"
#include "platform/library.h"
#include "platform/owned_values.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/stream.h"
#include "platform/ui.h"
#include "platform/ui_script.h"

namespace ov::ovimport {
namespace {

namespace fs = std::filesystem;

struct ComSession {
  ComSession() { CoInitialize(nullptr); }
  ~ComSession() { CoUninitialize(); }
  ComSession(const ComSession&) = delete;
  ComSession& operator=(const ComSession&) = delete;
};

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// An absolute path without "." and ".." steps or a trailing slash.
fs::path Clean(const std::string& path, std::error_code& failed) {
  fs::path clean = fs::absolute(path, failed).lexically_normal();
  if (!clean.has_filename() && clean.has_parent_path() && clean != clean.root_path()) clean = clean.parent_path();
  return clean;
}

// Whether a new file can be made in the folder: one is made and removed.
bool Writable(const fs::path& folder, std::error_code& failed) {
  const fs::path probe = folder / (".ovimport-" + std::to_string(CurrentProcessId()) + ".probe");
  std::FILE* made = std::fopen(probe.c_str(), "wx");
  if (!made) {
    failed = std::error_code(errno, std::generic_category());
    return false;
  }
  std::fclose(made);
  fs::remove(probe, failed);
  return true;
}

class Client {
 public:
  Client(const Request& request, std::FILE* out, std::FILE* errors, const std::function<void()>& beforeDrawing)
      : request_(request), out_(out), errors_(errors), beforeDrawing_(beforeDrawing) {}

  int Run() {
    std::error_code failed;
    const fs::path file = Clean(request_.file, failed);
    const fs::path folder = Clean(request_.outFolder, failed);
    if (!failed) fs::create_directories(folder, failed);
    if (failed) return Fail("cannot make the folder " + folder.string() + ": " + failed.message());
    if (!Writable(folder, failed))
      return Fail(folder.string() + " cannot be written (" + failed.message() + "); nothing was imported");
    // The import writes its reports into the working folder: the out folder.
    fs::current_path(folder, failed);
    if (failed) return Fail("cannot work in " + folder.string() + ": " + failed.message());
    if (!request_.verbose) LogPromptsWithTheReports(file);
    const ComSession com;
    ComPtr<IOVCATIAOleDM> server;
    if (const int code = Import(file, server); code != kMade) return code;
    // What was read of a file that changed meanwhile may mix two versions of it.
    if (catia::changed_while_read(file.string())) return NothingMade(file, "the file changed while it was read");
    LONG solids = 0;
    IOVCATIAPartsCollection* parts = nullptr;  // the server's own, not counted
    if (FAILED(server->get_Parts(&parts)) || !parts || FAILED(parts->get_Count(&solids)))
      return Fail("the server gives no parts collection");
    if (solids == 0) return NothingMade(file, WhyNoSolid(file));
    return Save(std::move(server), file, folder, static_cast<int>(solids));
  }

 private:
  // The file loaded with the models asked for: every one, or those the
  // chooser's entries numbered in --models, checked against the file first.
  int Import(const fs::path& file, ComPtr<IOVCATIAOleDM>& server) {
    if (request_.models.empty()) {
      if (request_.allModels) SetEnv("OV_UI", "unattended");
      return Load(file, server);
    }
    // A file of one model shows no chooser and is converted at once: its
    // number is checked before it is loaded.
    if (catia::count_catia_models(file.string()) == 1) {
      if (const int code = OneModelFile(file); code != kMade) return code;
      return Load(file, server);
    }
    std::vector<std::string> transcript;
    bool chooserShown = true;
    {
      // The chooser is shown and cancelled: no model is converted, and the
      // transcript lists them. A file of one model shows no chooser and is
      // converted at once.
      const std::unique_ptr<ScriptedUi> probe = ScriptedUser();
      probe->Answer(DialogAnswer(kChooserTitle).Press(IDCANCEL));
      probing_ = true;
      const int code = Load(file, server);
      probing_ = false;
      if (code != kMade) return code;
      transcript = probe->Transcript();
      chooserShown = probe->Pending() == 0;
      quiet_ = !chooserShown;
      probe->ExpectAllUsed();
      quiet_ = false;
    }
    if (!chooserShown) return OneModelFile(file);
    const auto entries = ChooserEntries(transcript);
    if (!entries) return Fail("the model chooser did not list the models of " + file.string());
    if (const std::string mismatch = ChoiceMismatch(request_.models, *entries, file.string()); !mismatch.empty()) {
      std::fprintf(errors_, "ovimport: %s", mismatch.c_str());
      return kFailed;
    }
    const std::unique_ptr<ScriptedUi> chooser = ScriptedUser();
    std::vector<int> positions;
    for (const int model : request_.models) positions.push_back(model - 1);
    chooser->Answer(DialogAnswer(kChooserTitle).Select(kChooserList, positions).Press(IDOK));
    return Load(file, server);
  }

  // The platform's scripted user, answering the chooser; anything else it
  // is asked is reported, not fatal.
  std::unique_ptr<ScriptedUi> ScriptedUser() {
    return std::make_unique<ScriptedUi>([this](const std::string& report) {
      if (quiet_) return;
      const std::string first = report.substr(0, report.find('\n'));
      std::fprintf(errors_, "ovimport: %s\n", first.c_str());
    });
  }

  int OneModelFile(const fs::path& file) {
    for (const int model : request_.models)
      if (model != 1) {
        std::fprintf(errors_, "ovimport: --models: %s holds one model, so there is no model %d; its number is 1\n",
                     file.c_str(), model);
        return kFailed;
      }
    std::fprintf(out_, "ovimport: the file holds one model; --models was not asked for\n");
    return kMade;
  }

  // Load's answers as the server gives them: S_FALSE for a file it refuses,
  // E_ABORT for an import the user aborted (it keeps nothing of it).
  int Load(const fs::path& file, ComPtr<IOVCATIAOleDM>& server) {
    // What the file is, in plain words, for when the server refuses it with its code.
    const std::string problem = catia::catia_input_problem(catia::classify_catia_input(file.string()));
    if (!server) {
      const HRESULT made = CoCreateInstance(CLSID_OVCATIAOleDM, nullptr, CLSCTX_INPROC_SERVER, IID_IOVCATIAOleDM,
                                            server.PutVoid());
      if (made == REGDB_E_CLASSNOTREG)
        return NotRegistered("the CATIA file server (Brenvik.OVCATIAOleDM)", "Brenvik.so");
      if (FAILED(made)) return Fail("the CATIA file server cannot be made (" + Hex(made) + ")");
    }
    ComPtr<IPersistFile> persist;
    if (FAILED(server->QueryInterface(IID_IPersistFile, persist.PutVoid())))
      return Fail("the CATIA file server lacks IPersistFile");
    const std::u16string name = Utf8ToUtf16(file.string());
    const HRESULT loaded = persist->Load(name.c_str(), 0);
    if (loaded == S_FALSE) {
      // The probe cancels the chooser on purpose: no model chosen is its answer.
      if (probing_ && problem.empty()) return kMade;
      return NothingMade(file, (problem.empty() ? WhyRefused(file) : "the file " + problem) + RefusalCode(file));
    }
    if (loaded == E_ABORT) return Aborted(file);
    if (FAILED(loaded)) return Fail("loading " + file.string() + " failed (" + Hex(loaded) + ")");
    return kMade;
  }

  // The document is drawn from the imported model, where it is, as the
  // server saved it: read back from the file, the model would be in memory
  // a second time.
  int Save(ComPtr<IOVCATIAOleDM> server, const fs::path& file, const fs::path& folder, int solids) {
    PendingFiles files(folder, file.stem().string());
    const fs::path document = files.Temporary(Document::Part);
    std::optional<PhaseDialog> phases(std::in_place);
    phases->Show(Phase::Saving, 0, 1);
    // The saved document's stream is mapped in pages of its own, not taken
    // from the heap: what the import has freed would stay resident beneath it.
    GiveFreeHeapMemoryBack();
    if (const HRESULT saved = server->SaveAsOVP(BstrText(document.string()).get()); FAILED(saved))
      return Fail("SaveAsOVP failed (" + Hex(saved) + ")");
    phases->Show(Phase::Saving, 1, 1);
    if (phases->Aborted()) return Aborted(file);
    // S_OK with nothing written is the server's answer when it holds no solid.
    if (!fs::exists(document)) return Fail("the server saved no document of " + file.string());
    const std::optional<ModelBox> box = BoxOf(server);
    if (beforeDrawing_) beforeDrawing_();
    DrawingFile drawn(files.Temporary(Document::Drawing));
    if (const int code = Draw(*server.get(), solids, drawn, *phases); code != kMade)
      return code == kAborted ? Aborted(file) : code;
    phases.reset();
    server.Reset();
    if (!drawn.DrawsAFace())
      return Fail("nothing made of " + file.string() + ": the drawing of its " + Solids(solids) +
                  " is empty (no face came out of the faceter); see the reports in " + folder.string());
    if (!drawn.Close(box)) return Fail("cannot write " + files.Temporary(Document::Drawing).string());
    std::error_code failed;
    if (!files.Commit(failed)) return Fail("cannot put the documents in place: " + failed.message());
    // Stopped from here on, the run has made its documents all the same.
    CatchStopSignals("\novimport: aborted by the user after the documents were made\n",
                     "\novimport: terminated after the documents were made\n");
    const std::string part = files.Final(Document::Part).string();
    const std::string drawing = files.Final(Document::Drawing).string();
    std::fprintf(out_, "made %s: %s, %s\n", part.c_str(), solids == 1 ? "part document" : "assembly document",
                 Solids(solids).c_str());
    std::fprintf(out_, "made %s: VRML 2.0 of it, opening on the whole model (view3dscene %s)\n", drawing.c_str(),
                 ShellWord(drawing).c_str());
    std::fprintf(out_, "the import's reports are in %s\n", folder.c_str());
    // What the import could not convert is not in the documents: not a whole success.
    if (const int left = catia::left_out_count(file.string()); left > 0)
      return Fail(std::to_string(left) + (left == 1 ? " entity" : " entities") +
                  " of the model could not be converted and left out (" +
                  catia::kept_report_name(file.string(), "STDERR.QFG") + " names it)");
    return kMade;
  }

  // The saved document, made again over the imported model, drawn as VRML
  // 2.0 into the drawing's file piece by piece.
  int Draw(IOVCATIAOleDM& server, int solids, DrawingFile& drawing, PhaseDialog& phases) {
    ComPtr<IOVParts> parts;
    const HRESULT made = ImportedDocument(server, parts);
    if (made == REGDB_E_CLASSNOTREG) return NotRegistered("the part server (OVPart)", "OVPart.so");
    if (FAILED(made)) return Fail("the part server cannot make the document (" + Hex(made) + ")");
    // An assembly's pieces: its header, one per instance, its closing.
    const long long pieces = solids == 1 ? 1 : solids + 2;
    long long written = 0;
    struct Stopped {};
    HRESULT drawn = S_OK;
    try {
      drawn = DrawDocument(*parts.get(), [&](std::string_view piece) {
        drawing.Write(piece);
        phases.Show(Phase::Drawing, ++written, pieces);
        if (phases.Aborted()) throw Stopped{};
      });
    } catch (const Stopped&) {
      return kAborted;
    }
    if (drawn == E_NOINTERFACE) return Fail("the document cannot be drawn");
    if (FAILED(drawn)) return Fail("ExportVRML failed (" + Hex(drawn) + ")");
    return kMade;
  }

  // The box the drawing is framed on: the solids' box as the server boxes
  // them (the assembly's instances stand at the origin, so its box is the
  // drawing's); none when the server gives no box, and the drawing is left
  // unframed.
  static std::optional<ModelBox> BoxOf(const ComPtr<IOVCATIAOleDM>& server) {
    ComPtr<DMBoundingBox> boxed;
    double box[6] = {};
    if (FAILED(server->QueryInterface(IID_DMBoundingBox, boxed.PutVoid())) || FAILED(boxed->GetBox(0, box)) ||
        box[0] > box[3])
      return std::nullopt;
    return ModelBox{{box[0], box[1], box[2]}, {box[3], box[4], box[5]}};
  }

  // A word a shell reads back as the text: quoted unless it holds only
  // characters no shell acts on.
  static std::string ShellWord(const std::string& text) {
    const bool plain = !text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                               "0123456789/._-+,:@%=") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }

  static std::string Solids(int solids) { return std::to_string(solids) + (solids == 1 ? " solid" : " solids"); }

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

  int Aborted(const fs::path& file) {
    std::fprintf(errors_, "ovimport: aborted by the user; nothing made of %s\n", file.c_str());
    return kAborted;
  }

  const Request& request_;
  std::FILE* out_;
  std::FILE* errors_;
  const std::function<void()>& beforeDrawing_;
  bool quiet_ = false;
  bool probing_ = false;  // loading only to learn the chooser's entries
};

}  // namespace

int RunImport(const Request& request, std::FILE* out, std::FILE* errors, const std::function<void()>& beforeDrawing) {
  return Client(request, out, errors, beforeDrawing).Run();
}

}  // namespace ov::ovimport
