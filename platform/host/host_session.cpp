#include "host/host_session.h"

#include <algorithm>

namespace ov::host {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return Lower(x) == Lower(y);
         });
}

std::shared_ptr<Document> HostSession::FindOpen(const std::string& name) const {
  for (const auto& document : open)
    if ((!document->fileName.empty() && SameName(document->fileName, name)) || SameName(document->title, name))
      return document;
  return nullptr;
}

std::shared_ptr<Document> HostSession::FindSaved(const std::string& name) const {
  for (const auto& document : saved)
    if (SameName(document->fileName, name)) return document;
  return nullptr;
}

void HostSession::Activate(const std::shared_ptr<Document>& document) {
  if (std::find(open.begin(), open.end(), document) == open.end()) open.push_back(document);
  active = document;
}

void HostSession::Close(const std::shared_ptr<Document>& document) {
  std::erase(open, document);
  // What was selected belongs to the open window.
  document->selection.clear();
  if (active == document) active = open.empty() ? nullptr : open.back();
}

Toolbar* HostSession::FindToolbar(LONG id) {
  auto it = std::find_if(toolbars.begin(), toolbars.end(), [&](const Toolbar& t) { return t.id == id; });
  return it == toolbars.end() ? nullptr : &*it;
}

}  // namespace ov::host
