/*
 * Finds documents by name regardless of ASCII case, and keeps the session's open list, active
 * document, saved list and toolbars consistent. savedByName_ maps a lowered file name to the saved
 * document with that name, while savedSet_ keeps saved free of repeats; RecordSaved updates all
 * three together.
 */
#include "host/host_session.h"

#include <algorithm>

namespace ov::host {

namespace {
// Only A to Z fold; every other byte, non-ASCII included, must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = Lower(c);
  return lower;
}
}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

std::shared_ptr<Document> HostSession::FindOpen(const std::string& name) const {
  // An empty file name never matches, so an unsaved document is found by its title alone.
  for (const auto& document : open)
    if ((!document->fileName.empty() && SameName(document->fileName, name)) || SameName(document->title, name))
      return document;
  return nullptr;
}

std::shared_ptr<Document> HostSession::FindSaved(const std::string& name) const {
  const auto found = savedByName_.find(LowerName(name));
  // The current file name is checked again, so a stale key is not answered.
  return found != savedByName_.end() && SameName(found->second->fileName, name) ? found->second : nullptr;
}

void HostSession::RecordSaved(const std::shared_ptr<Document>& document, const std::string& previousName) {
  const auto before = savedByName_.find(LowerName(previousName));
  if (before != savedByName_.end() && before->second == document) savedByName_.erase(before);
  auto& holder = savedByName_[LowerName(document->fileName)];
  // Another document already saved under the same name loses its place in saved.
  if (holder && holder != document) {
    savedSet_.erase(holder.get());
    std::erase(saved, holder);
  }
  holder = document;
  if (savedSet_.insert(document.get()).second) saved.push_back(document);
}

void HostSession::Activate(const std::shared_ptr<Document>& document) {
  if (std::find(open.begin(), open.end(), document) == open.end()) open.push_back(document);
  active = document;
}

void HostSession::Close(const std::shared_ptr<Document>& document) {
  std::erase(open, document);
  // What was selected belongs to the open window.
  document->selection.clear();
  // The last document left in open becomes active, or none.
  if (active == document) active = open.empty() ? nullptr : open.back();
}

Toolbar* HostSession::FindToolbar(LONG id) {
  auto it = std::find_if(toolbars.begin(), toolbars.end(), [&](const Toolbar& t) { return t.id == id; });
  return it == toolbars.end() ? nullptr : &*it;
}

}  // namespace ov::host
