// What each kind of control answers to the messages the system sends it.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "window.h"

namespace ov::ui {
namespace {

// A null lParam reads as empty text, so callers that copy text from lParam get an empty string
// instead of following a null pointer.
const char* TextParam(LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text ? text : "";
}

int ToInt(std::size_t n) { return static_cast<int>(n); }

// Orders two strings byte by byte after folding each byte to lower case, so "Apple" sorts before
// "banana" and "ABC" before "abcd"; sorted list boxes are kept in this order.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// Equal when neither sorts before the other, so "Save" and "SAVE" match.
bool EqualNoCase(const std::string& a, const std::string& b) { return !LessNoCase(a, b) && !LessNoCase(b, a); }

// A click on a button: automatic boxes and radio buttons change state, then
// the dialog hears BN_CLICKED. Disabled buttons ignore clicks.
LRESULT Click(Dialog& dialog, Control& c) {
  if (!c.enabled) return 0;
  // An indeterminate automatic box also becomes checked, since only BST_CHECKED counts as on.
  if (c.ButtonType() == BS_AUTOCHECKBOX) {
    c.check = c.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
    NotifyChanged(dialog, c);
  } else if (c.ButtonType() == BS_AUTORADIOBUTTON) {
    // The group runs from the radio button that starts it (WS_GROUP) to the next start.
    const auto self = static_cast<std::size_t>(&c - dialog.controls.data());
    // Walks back while the current button does not start a group and the one before it is a radio
    // button: with radios A (WS_GROUP), B, C, D (WS_GROUP), a click on C walks from 2 to 0 and
    // stops at A.
    std::size_t first = self;
    while (first > 0 && !(dialog.controls[first].style & WS_GROUP) &&
           dialog.controls[first - 1].kind == ControlKind::RadioButton)
      --first;
    // Checks the clicked button and unchecks the rest of its group, stopping at a non-radio
    // control or the next group start (D above); only buttons whose state changes send a change
    // notice.
    for (std::size_t i = first; i < dialog.controls.size(); ++i) {
      Control& r = dialog.controls[i];
      if (r.kind != ControlKind::RadioButton || (i > first && (r.style & WS_GROUP))) break;
      const int want = i == self ? BST_CHECKED : BST_UNCHECKED;
      if (r.check != want) {
        r.check = want;
        NotifyChanged(dialog, r);
      }
    }
  }
  // Every click on an enabled button, of any type, ends with BN_CLICKED sent to the dialog, and
  // the dialog's answer is returned.
  return SendMessageA(dialog.handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.id), BN_CLICKED),
                      reinterpret_cast<LPARAM>(c.handle));
}

LRESULT ButtonMessage(Dialog& dialog, Control& c, UINT msg, WPARAM wParam) {
  switch (msg) {
    case BM_GETCHECK:
      return c.check;
    case BM_GETSTATE:
      return c.check;
    case BM_SETCHECK:
      // Push buttons accept and ignore the message; a state outside
      // BST_UNCHECKED..BST_INDETERMINATE, or one equal to the current state, changes nothing and
      // sends no notice.
      if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton) {
        const int state = static_cast<int>(wParam);
        if (state != c.check && state >= BST_UNCHECKED && state <= BST_INDETERMINATE) {
          c.check = state;
          NotifyChanged(dialog, c);
        }
      }
      return 0;
    case BM_CLICK:
      return Click(dialog, c);
    default:
      return 0;
  }
}

LRESULT EditMessage(Dialog& dialog, Control& c, UINT msg, WPARAM wParam, LPARAM lParam) {
  const std::size_t length = c.text.size();
  switch (msg) {
    case EM_GETSEL:
      // Start in the low word, end in the high word.
      return MAKELPARAM(static_cast<WORD>(c.selStart), static_cast<WORD>(c.selEnd));
    case EM_SETSEL: {
      // -1 as start removes the selection; -1 as end runs to the end of the text.
      const auto start = static_cast<LPARAM>(static_cast<std::intptr_t>(wParam));
      if (start < 0) {
        c.selStart = c.selEnd = length;
        return 0;
      }
      // Both ends are clamped to the text length and put in order: start 7 and end 2 on a
      // 5-character text select 2 to 5.
      const std::size_t s = std::min<std::size_t>(static_cast<std::size_t>(start), length);
      const std::size_t e = lParam < 0 ? length : std::min<std::size_t>(static_cast<std::size_t>(lParam), length);
      c.selStart = std::min(s, e);
      c.selEnd = std::max(s, e);
      return 0;
    }
    case EM_REPLACESEL: {
      const std::string insert = TextParam(lParam);
      // The caret lands just after the inserted text: with both ends at 3, inserting "ab" leaves
      // both at 5; an empty insert deletes the selection.
      c.text.replace(c.selStart, c.selEnd - c.selStart, insert);
      c.selStart = c.selEnd = c.selStart + insert.size();
      NotifyChanged(dialog, c);
      return 0;
    }
    case EM_SCROLLCARET:
      return TRUE;
    case EM_SETREADONLY:
      if (wParam)
        c.style |= ES_READONLY;
      else
        c.style &= ~ES_READONLY;
      return TRUE;
    default:
      return 0;
  }
}

LRESULT ListMessage(Dialog& dialog, Control& c, UINT msg, WPARAM wParam, LPARAM lParam) {
  // count is taken before any change, so LB_DELETESTRING returns count - 1, the entries left.
  const int count = ToInt(c.items.size());
  const auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  auto valid = [&](int i) { return i >= 0 && i < count; };
  // Keeps one selected flag per item and keeps current on the same entry: with current 2, an
  // insert at 1 or 2 makes it 3, an insert at 3 leaves it. Returns the new entry's index.
  auto insertAt = [&](std::size_t at, std::string text) {
    c.items.insert(c.items.begin() + static_cast<std::ptrdiff_t>(at), std::move(text));
    c.selected.insert(c.selected.begin() + static_cast<std::ptrdiff_t>(at), false);
    if (c.current >= static_cast<int>(at)) ++c.current;
    NotifyChanged(dialog, c);
    return static_cast<LRESULT>(at);
  };
  switch (msg) {
    case LB_ADDSTRING: {
      std::string text = TextParam(lParam);
      std::size_t at = c.items.size();
      // upper_bound places the new text after every entry that does not sort above it, so equal
      // entries keep their order of adding; "banana" added to "apple", "Cherry" goes to 1.
      if (c.style & LBS_SORT)
        at = static_cast<std::size_t>(std::upper_bound(c.items.begin(), c.items.end(), text, LessNoCase) -
                                      c.items.begin());
      return insertAt(at, std::move(text));
    }
    case LB_INSERTSTRING:
      // -1 and an index equal to the count both append; any other index outside 0..count fails.
      if (index != -1 && (index < 0 || index > count)) return LB_ERR;
      return insertAt(index == -1 ? c.items.size() : static_cast<std::size_t>(index), TextParam(lParam));
    case LB_DELETESTRING:
      if (!valid(index)) return LB_ERR;
      c.items.erase(c.items.begin() + index);
      c.selected.erase(c.selected.begin() + index);
      // Deleting the current entry clears it; deleting one before it moves it down by one.
      if (c.current == index)
        c.current = -1;
      else if (c.current > index)
        --c.current;
      NotifyChanged(dialog, c);
      return count - 1;
    case LB_RESETCONTENT:
      c.items.clear();
      c.selected.clear();
      c.current = -1;
      NotifyChanged(dialog, c);
      return 0;
    case LB_GETCOUNT:
      return count;
    case LB_GETTEXTLEN:
      return valid(index) ? ToInt(c.items[static_cast<std::size_t>(index)].size()) : LB_ERR;
    case LB_GETTEXT: {
      // As on Windows the buffer must hold the whole entry (LB_GETTEXTLEN + 1).
      if (!valid(index) || lParam == 0) return LB_ERR;
      const std::string& text = c.items[static_cast<std::size_t>(index)];
      std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
      return ToInt(text.size());
    }
    case LB_FINDSTRINGEXACT: {
      const std::string wanted = TextParam(lParam);
      // With wParam -1 the search starts at entry 0; an empty list returns LB_ERR since the loop
      // never runs.
      for (int k = 0; k < count; ++k) {
        const int i = (index + 1 + k) % count;  // from the entry after wParam, wrapping round
        if (EqualNoCase(c.items[static_cast<std::size_t>(i < 0 ? i + count : i)], wanted)) return i < 0 ? i + count : i;
      }
      return LB_ERR;
    }
    case LB_SETSEL: {
      // lParam names the entry, or -1 for every entry; wParam nonzero selects, zero deselects.
      if (!c.MultipleSelection()) return LB_ERR;
      const auto at = static_cast<int>(lParam);
      if (at != -1 && !valid(at)) return LB_ERR;
      for (int i = 0; i < count; ++i)
        if (at == -1 || i == at) c.selected[static_cast<std::size_t>(i)] = wParam != 0;
      NotifyChanged(dialog, c);
      return LB_OKAY;
    }
    case LB_GETSEL:
      return valid(index) ? (c.MultipleSelection() ? c.selected[static_cast<std::size_t>(index)] : index == c.current)
                          : LB_ERR;
    case LB_SETCURSEL:
      if (c.MultipleSelection()) return LB_ERR;
      // An index out of range clears the current entry and returns LB_ERR, but the change notice
      // is still sent.
      c.current = valid(index) ? index : -1;
      NotifyChanged(dialog, c);
      return valid(index) ? index : LB_ERR;
    case LB_GETCURSEL: {
      // A multiple-selection list reports its first selected entry.
      if (!c.MultipleSelection()) return c.current >= 0 ? c.current : LB_ERR;
      for (int i = 0; i < count; ++i)
        if (c.selected[static_cast<std::size_t>(i)]) return i;
      return LB_ERR;
    }
    case LB_GETSELCOUNT:
      if (!c.MultipleSelection()) return LB_ERR;
      return ToInt(static_cast<std::size_t>(std::count(c.selected.begin(), c.selected.end(), true)));
    case LB_GETSELITEMS: {
      if (!c.MultipleSelection()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      if (!out) return LB_ERR;
      int n = 0;
      // wParam is the number of slots in the caller's array; at most that many selected indexes
      // are written, in ascending order.
      for (int i = 0; i < count && n < index; ++i)
        if (c.selected[static_cast<std::size_t>(i)]) out[n++] = i;
      return n;
    }
    default:
      return 0;
  }
}

LRESULT ProgressMessage(Dialog& dialog, Control& c, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int previous = c.pos;
  // Clamps into the range, notifies only on a real move and returns the position from before the
  // call.
  auto moveTo = [&](long long p) {
    c.pos = static_cast<int>(std::clamp<long long>(p, c.low, c.high));
    if (c.pos != previous) NotifyChanged(dialog, c);
    return static_cast<LRESULT>(previous);
  };
  switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT old = MAKELPARAM(static_cast<WORD>(c.low), static_cast<WORD>(c.high));
      // PBM_SETRANGE carries two signed 16-bit bounds in the halves of lParam; PBM_SETRANGE32
      // carries full ints in wParam and lParam.
      if (msg == PBM_SETRANGE) {
        c.low = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        c.high = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      } else {
        c.low = static_cast<int>(static_cast<std::intptr_t>(wParam));
        c.high = static_cast<int>(lParam);
      }
      // A reversed range is put in order and the position pulled into it, so low <= pos <= high
      // holds after each range change.
      if (c.high < c.low) std::swap(c.low, c.high);
      c.pos = std::clamp(c.pos, c.low, c.high);
      NotifyChanged(dialog, c);
      return old;
    }
    case PBM_GETRANGE:
      // Nonzero wParam asks for the low bound, zero for the high one.
      return wParam ? c.low : c.high;
    case PBM_GETPOS:
      return c.pos;
    case PBM_SETPOS:
      return moveTo(static_cast<long long>(static_cast<std::intptr_t>(wParam)));
    case PBM_DELTAPOS:
      // The sum is formed in long long so a large delta cannot overflow before clamping.
      return moveTo(static_cast<long long>(c.pos) + static_cast<std::intptr_t>(wParam));
    case PBM_SETSTEP: {
      const int old = c.step;
      c.step = static_cast<int>(static_cast<std::intptr_t>(wParam));
      return old;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning, as Windows draws it.
      long long next = static_cast<long long>(c.pos) + c.step;
      // With range 0..100, position 95 and step 10, next is 105 and wraps to 5; a negative step is
      // only clamped at the low end.
      if (next > c.high) next = c.low + (next - c.high);
      return moveTo(next);
    }
    default:
      return 0;
  }
}

}  // namespace

LRESULT ControlMessage(Dialog& dialog, int index, UINT msg, WPARAM wParam, LPARAM lParam) {
  Control& c = dialog.controls[static_cast<std::size_t>(index)];
  switch (msg) {
    case WM_SETTEXT:
      c.text = TextParam(lParam);
      // The edit selection drops back to 0, so a following EM_REPLACESEL inserts at the start.
      c.selStart = c.selEnd = 0;
      NotifyChanged(dialog, c);
      return TRUE;
    case WM_GETTEXT:
      // wParam gives the size of the caller's buffer, lParam the buffer.
      return static_cast<LRESULT>(CopyOut(c.text, reinterpret_cast<char*>(lParam), wParam));
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(c.text.size());
    default:
      break;
  }
  // Statics, group boxes and pictures answer 0 to everything but the text messages above.
  switch (c.kind) {
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::PushButton:
      return ButtonMessage(dialog, c, msg, wParam);
    case ControlKind::Edit:
      return EditMessage(dialog, c, msg, wParam, lParam);
    case ControlKind::ListBox:
      return ListMessage(dialog, c, msg, wParam, lParam);
    case ControlKind::ProgressBar:
      return ProgressMessage(dialog, c, msg, wParam, lParam);
    default:
      return 0;
  }
}

}  // namespace ov::ui
