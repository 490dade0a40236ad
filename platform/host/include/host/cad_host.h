#pragma once
// The CAD host stand-in, in-process: the host application object the add-in
// talks to, with everything it made kept in the session (host_session.h) and
// every call recorded in the journal (host_journal.h).
//
//   ov::host::CadHost host;                       // documents saved in the current directory
//   host.journal().Refuse("HostBody.CreateFace", E_FAIL);
//   SomethingThatTakes(host.Application());       // HostApplication*, no new reference
//   EXPECT_EQ(host.journal().LinesOf("HostBody.CreateFace").size(), 3u);
//   EXPECT_EQ(host.session().open.size(), 1u);
//
// Add-ins are loaded as the host does it: the module named by the registry
// (HKEY_LOCAL_MACHINE "SOFTWARE\SolidWorks\Applications\<name>" value "CLSID",
// then HKEY_CLASSES_ROOT "CLSID\{...}\InProcServer32"), its export
// `int InitUserDLL3(IUnknown* host)` called with the application.
#include <memory>
#include <string>
#include <vector>

#include "host/host_session.h"
#include "platform/com_ptr.h"
#include "platform/host.h"

namespace ov::host {

class ApplicationObject;

// What happened to one add-in or one command or file the host ran.
struct RunResult {
  bool ok = false;
  int value = 0;        // what the export answered
  std::string message;  // why it did not run, or the error it raised
};

class CadHost {
 public:
  explicit CadHost(HostOptions options = {});
  // Shuts down when that has not happened yet.
  ~CadHost();
  CadHost(const CadHost&) = delete;
  CadHost& operator=(const CadHost&) = delete;

  // ---- The host as the add-in sees it ----
  // The application object (no new reference); null after Shutdown.
  HostApplication* Application() const;
  IUnknown* ApplicationUnknown() const;

  // ---- What it knows ----
  HostSession& session() { return *session_; }
  const HostSession& session() const { return *session_; }
  HostJournal& journal() { return session_->journal; }

  // ---- Selection (what the user picked in the active document) ----
  // Adds an object to the document's selection with its host type (2: a face).
  void Select(Document& document, IDispatch* object, LONG type);
  // Selects face `index` of the part's body (type 2); false when there is none.
  bool SelectFace(Document& document, int faceIndex);
  void ClearSelection(Document& document) { document.selection.clear(); }

  // ---- Events to the advised sinks ----
  // Answers the first failure of a sink, else S_OK.
  HRESULT RaiseFileOpenNotify(const std::string& fileName);
  HRESULT RaiseDestroyNotify();
  // The options dialog opening: a property sheet goes to every sink with the
  // sheet type; the pages they add are appended to session().propertyPages.
  HRESULT RaisePropertySheetCreate(LONG sheetType);
  std::size_t SinkCount() const;

  // ---- Add-ins ----
  // The add-in module's path as the registry names it; empty when it does not.
  static std::string AddInModulePath(const std::string& name);
  // The names under "SOFTWARE\SolidWorks\Applications", in registry order.
  static std::vector<std::string> RegisteredAddIns();
  // Loads the add-in registered under name and calls its InitUserDLL3.
  RunResult LoadAddIn(const std::string& name);
  // Loads a module by path and calls its InitUserDLL3 (without the registry).
  RunResult LoadAddInModule(const std::string& path);
  // Opens a file through the file-open type registered for its extension.
  RunResult OpenFile(const std::string& path);
  // Runs the menu command whose menu text is text: its update export first,
  // then, when that answers a state with bit 0 set (enabled), its callback.
  RunResult RunMenuCommand(const std::string& text);
  // Calls an export without arguments of a loaded module named by its stem.
  RunResult CallExport(const std::string& moduleStem, const std::string& exportName);
  // The same with one pointer argument.
  RunResult CallExport(const std::string& moduleStem, const std::string& exportName, const void* argument);
  // The stems of the add-in modules loaded, in load order.
  std::vector<std::string> ModuleStems() const;

  // ---- Ending ----
  // Raises DestroyNotify, forgets the sinks, closes the documents, lets the
  // add-in modules go. Safe to call twice.
  void Shutdown();
  bool IsShutDown() const { return !application_; }

 private:
  struct LoadedModule {
    std::string path, stem;
    HMODULE module = nullptr;
  };
  LoadedModule* FindModule(const std::string& stem);
  void UnloadModules();
  RunResult CallInt(const std::string& moduleStem, const std::string& exportName, const void* argument,
                    bool withArgument);

  std::shared_ptr<HostSession> session_;
  ComPtr<HostApplication> application_;
  ApplicationObject* applicationObject_ = nullptr;  // the object behind application_
  std::vector<LoadedModule> modules_;
};

}  // namespace ov::host
