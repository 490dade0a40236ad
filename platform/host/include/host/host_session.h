#pragma once
// Everything one run of the host holds: the journal, the open and saved
// documents, the attribute definitions, the modeller's tolerance and what the
// add-ins installed (file types, menus, toolbars, option pages).
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/host_journal.h"
#include "host/host_model.h"

namespace ov::host {

struct HostOptions {
  // Where SaveDocumentAs writes a relative name; empty: the current directory.
  std::string saveFolder;
  // False keeps saved documents in memory only.
  bool writeFiles = true;
};

struct HostSession {
  HostOptions options;
  HostJournal journal;

  std::vector<std::shared_ptr<Document>> documents;  // every one made, in order
  std::vector<std::shared_ptr<Document>> open;       // in the order they were opened
  std::shared_ptr<Document> active;
  std::vector<std::shared_ptr<Document>> saved;  // each document once, in the order first saved
  int partCount = 0, assemblyCount = 0, drawingCount = 0, bodyCount = 0, surfaceCount = 0, featureCount = 0,
      viewCount = 0;

  std::vector<std::shared_ptr<AttributeDefinition>> definitions;  // every one asked for
  double knitTolerance = 1e-6;

  std::vector<FileOpenType> fileOpenTypes;
  std::vector<MenuItem> menuItems;
  std::vector<Menu> menus;
  std::vector<Toolbar> toolbars;
  std::vector<PropertyPage> propertyPages;

  // The open document whose file name or title is name (ASCII letter case
  // ignored), or none.
  std::shared_ptr<Document> FindOpen(const std::string& name) const;
  // The document saved under name in this run, or none.
  std::shared_ptr<Document> FindSaved(const std::string& name) const;
  // A document saved under its file name: it joins `saved` (once) and takes
  // the name from any document saved under it before, which leaves `saved`.
  // previousName: the file name it had before the save.
  void RecordSaved(const std::shared_ptr<Document>& document, const std::string& previousName);
  // Makes a document the active one, opening it when it is not open.
  void Activate(const std::shared_ptr<Document>& document);
  // Closes a document; the most recently opened of the others becomes active.
  void Close(const std::shared_ptr<Document>& document);
  Toolbar* FindToolbar(LONG id);

 private:
  // The saved documents by file name (lower case) and by address, so that a
  // save need not search every document saved before it.
  std::unordered_map<std::string, std::shared_ptr<Document>> savedByName_;
  std::unordered_set<const Document*> savedSet_;
};

// Compares names as the host's file system does: ASCII letter case ignored.
bool SameName(const std::string& a, const std::string& b);

}  // namespace ov::host
