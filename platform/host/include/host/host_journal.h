#pragma once
// The host's journal: one text line per call the add-in made, with its
// arguments, e.g.
//   HostBody.CreateBSplineSurface header=[2,4,3,5,0,0,3,0] uKnots=[0,0,1,1] ...
// and the faults a test asks for: a slot that refuses (answers a failing
// HRESULT) or answers "nothing" (S_OK with no object, FALSE, 0, or no effect).
// A slot is named "Interface.Method" as the journal writes it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace ov::host {

// What a recorded call is to answer.
struct Fault {
  HRESULT hr = S_OK;     // a failing HRESULT: the slot refuses
  bool nothing = false;  // the slot answers no object, FALSE, 0 or does nothing
};

struct JournalEntry {
  std::string line;
  HRESULT result = S_OK;  // what the slot answered
  std::string refusal;    // why the host refused what it was given, when it did
};

class HostJournal {
 public:
  // Records a call; answers the fault a test set for its slot, if any.
  Fault Record(std::string_view slot, std::string line);
  // Sets what the call just recorded answered.
  void SetLastResult(HRESULT hr);
  // Sets why the host refused the call just recorded.
  void SetLastRefusal(std::string why);
  // The reasons of every refusal, in order.
  std::vector<std::string> Refusals() const;

  // The slot answers hr from its (skip + 1)-th call on, for count calls
  // (count < 0: for ever). Replaces an earlier fault of the slot.
  void Refuse(std::string_view slot, HRESULT hr, int skip = 0, int count = -1);
  void AnswerNothing(std::string_view slot, int skip = 0, int count = -1);
  void ClearFault(std::string_view slot);
  void ClearFaults();

  const std::vector<JournalEntry>& Entries() const { return entries_; }
  std::vector<std::string> Lines() const;
  // The lines whose slot (the text before the first space) is slot.
  std::vector<std::string> LinesOf(std::string_view slot) const;
  // The lines that start with prefix.
  std::vector<std::string> LinesStartingWith(std::string_view prefix) const;
  // Every line, one per text line; a refusal follows its call's line as
  // "  refused: <why>".
  std::string Text() const;
  void Clear() { entries_.clear(); }

 private:
  struct Rule {
    std::string slot;
    Fault fault;
    int skip = 0;
    int count = -1;
    int seen = 0;
  };
  void SetRule(std::string_view slot, Fault fault, int skip, int count);

  std::vector<JournalEntry> entries_;
  std::vector<Rule> rules_;
};

}  // namespace ov::host
