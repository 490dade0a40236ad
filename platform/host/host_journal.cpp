/*
 * Keeps an ordered list of journal entries, each a call's line with its result and an optional
 * refusal reason, beside a list of per-slot rules that make calls fail or answer nothing. Record
 * appends the entry before it looks up a rule, so SetLastResult and SetLastRefusal, which change
 * only the newest entry, must follow the Record of the call they describe. The remaining methods
 * read the entries back as lines, refusals or one text.
 */
#include "host/host_journal.h"

#include <algorithm>

namespace ov::host {

Fault HostJournal::Record(std::string_view slot, std::string line) {
  entries_.push_back({std::move(line), S_OK, {}});
  auto rule = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& r) { return r.slot == slot; });
  if (rule == rules_.end()) return {};
  // Every matching call counts, whether or not the rule fires.
  const int call = rule->seen++;
  // The rule fires on calls skip to skip+count-1, or on every call from skip on when count is
  // negative. Example: skip 1, count 2 fires on the second and third calls only.
  if (call < rule->skip || (rule->count >= 0 && call >= rule->skip + rule->count)) return {};
  // Only a failing fault marks the entry; an answer-nothing rule leaves it at S_OK.
  if (FAILED(rule->fault.hr)) entries_.back().result = rule->fault.hr;
  return rule->fault;
}

void HostJournal::SetLastResult(HRESULT hr) {
  if (!entries_.empty()) entries_.back().result = hr;
}

void HostJournal::SetLastRefusal(std::string why) {
  if (!entries_.empty()) entries_.back().refusal = std::move(why);
}

std::vector<std::string> HostJournal::Refusals() const {
  std::vector<std::string> reasons;
  for (const JournalEntry& e : entries_)
    if (!e.refusal.empty()) reasons.push_back(e.refusal);
  return reasons;
}

void HostJournal::SetRule(std::string_view slot, Fault fault, int skip, int count) {
  // A new rule replaces any earlier one for the slot and restarts its call count at zero.
  ClearFault(slot);
  rules_.push_back({std::string(slot), fault, skip, count, 0});
}

void HostJournal::Refuse(std::string_view slot, HRESULT hr, int skip, int count) {
  // A success code passed in becomes E_FAIL, so the rule always refuses.
  SetRule(slot, {FAILED(hr) ? hr : E_FAIL, false}, skip, count);
}

void HostJournal::AnswerNothing(std::string_view slot, int skip, int count) {
  SetRule(slot, {S_OK, true}, skip, count);
}

void HostJournal::ClearFault(std::string_view slot) {
  std::erase_if(rules_, [&](const Rule& r) { return r.slot == slot; });
}

void HostJournal::ClearFaults() { rules_.clear(); }

std::vector<std::string> HostJournal::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const JournalEntry& e : entries_) lines.push_back(e.line);
  return lines;
}

std::vector<std::string> HostJournal::LinesOf(std::string_view slot) const {
  std::vector<std::string> lines;
  for (const JournalEntry& e : entries_) {
    // The slot is the text before the first space; a line without a space is compared whole, since
    // find then gives npos.
    const std::string_view head = std::string_view(e.line).substr(0, e.line.find(' '));
    if (head == slot) lines.push_back(e.line);
  }
  return lines;
}

std::vector<std::string> HostJournal::LinesStartingWith(std::string_view prefix) const {
  std::vector<std::string> lines;
  for (const JournalEntry& e : entries_)
    if (std::string_view(e.line).starts_with(prefix)) lines.push_back(e.line);
  return lines;
}

std::string HostJournal::Text() const {
  std::string text;
  for (const JournalEntry& e : entries_) {
    text += e.line;
    text += '\n';
    if (e.refusal.empty()) continue;
    text += "  refused: ";
    text += e.refusal;
    text += '\n';
  }
  return text;
}

}  // namespace ov::host
