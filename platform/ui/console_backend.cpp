#include "console_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "describe.h"
#include "platform/stop_signals.h"
#include "user_input.h"
#include "window.h"

namespace ov::ui {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Text from the program as the terminal may show it: control characters (an
// escape sequence in a model name read from a file, the bells of an error
// text) appear in caret notation instead of acting on the terminal. Line ends
// stay unless the text must hold to one line.
std::string Safe(std::string_view text, bool oneLine = false) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n' && !oneLine) {
      out += c;
    } else if (c == '\n' || c == '\t') {
      out += ' ';
    } else if (u < 0x20 || u == 0x7F) {
      out += '^';
      out += static_cast<char>(u == 0x7F ? '?' : u + 0x40);
    } else {
      out += c;
    }
  }
  return out;
}

// The lines of a multi-line text, split at its line ends ("\r\n", "\n" or
// "\r"), each safe to show on one line; the line end after the last line
// opens no empty line of its own.
std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(Safe(text.substr(start), true));
      break;
    }
    lines.push_back(Safe(text.substr(start, end - start), true));
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

// How many lines the terminal shows; 0 when it does not say.
std::size_t TerminalRows() {
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

// A label as the person reads it: without its '&' accelerator marks and the
// trailing colon and blanks that a form prompt adds itself.
std::string Plain(const std::string& label) {
  std::string out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size() && label[i + 1] != '&') continue;
    out += label[i];
  }
  out = Trim(out);
  while (!out.empty() && (out.back() == ':' || out.back() == ' ')) out.pop_back();
  return Safe(out, true);
}

// One letter per choice: the first letter of its label not taken by an earlier choice.
std::vector<char> Letters(const std::vector<std::string>& labels) {
  std::vector<char> letters;
  for (const auto& label : labels) {
    char pick = '?';
    for (char c : Plain(label)) {
      const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (std::isalnum(static_cast<unsigned char>(c)) &&
          std::find(letters.begin(), letters.end(), up) == letters.end()) {
        pick = up;
        break;
      }
    }
    letters.push_back(pick);
  }
  return letters;
}

// The bar, with its own percentage unless the dialog writes one beside it.
std::string Bar(const Control& c, bool withPercent) {
  const int span = c.high - c.low;
  const int percent = span > 0 ? (c.pos - c.low) * 100 / span : 0;
  const int filled = span > 0 ? (c.pos - c.low) * kBarWidth / span : 0;
  char tail[8];
  std::snprintf(tail, sizeof tail, "%3d%%", percent);
  const std::string bar = '[' + std::string(static_cast<std::size_t>(filled), '#') +
                          std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
  return withPercent ? bar + " " + tail : bar;
}

// "37 %", "37%": a text that says a percentage and nothing else.
bool IsPercentText(const std::string& text) {
  const std::string t = Trim(text);
  std::size_t digits = 0;
  while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
  if (digits == 0) return false;
  std::size_t at = digits;
  while (at < t.size() && t[at] == ' ') ++at;
  return at + 1 == t.size() && t[at] == '%';
}

class ConsoleBackend : public Backend {
 public:
  ~ConsoleBackend() override { RestoreInterrupt(); }

  int ShowMessageBox(const MessageBoxSpec& box) override {
    Settle();
    std::string head = "\n== " + Safe(box.caption, true) + " ==";
    if (*box.IconName()) head += std::string(" (") + box.IconName() + ")";
    Write(head + '\n' + Safe(box.text) + '\n');
    std::vector<std::string> labels;
    for (const auto& b : box.buttons) labels.push_back(b.label);
    const auto chosen = Choose(labels, box.defaultIndex);
    return chosen ? box.buttons[*chosen].id : box.CloseAnswer();
  }

  void ModalTurn(Dialog& dialog, UserInput& input) override {
    Settle();
    if (endOfInput_) return input.TakeDefault();
    Write("\n== " + Safe(dialog.title, true) + " ==\n");
    for (std::size_t i = 0; i < dialog.controls.size() && !dialog.ended && !dialog.destroyed; ++i)
      if (!Ask(dialog, i, input)) return input.TakeDefault();
    if (dialog.ended || dialog.destroyed) return;
    PressOneButton(dialog, input);
  }

  void Shown(const Dialog& dialog) override {
    if (dialog.modal) return;
    CatchInterrupt();
    Draw(true);
  }
  void Changed(const Dialog& dialog, int) override {
    if (!dialog.modal) Draw(false);
  }
  void Update(const Dialog& dialog) override {
    if (!dialog.modal && pending_) Draw(true);
  }
  void Closed(const Dialog& dialog) override {
    if (dialog.modal) return;
    Draw(true, &dialog);
    if (live_.empty()) {
      drawnLines_ = 0;
      RestoreInterrupt();
    }
  }

  void Pump(Dialog& dialog, UserInput& input) override {
    if (interrupted) {
      interrupted = 0;
      Write("\n");
      drawnLines_ = 0;
      std::string why;
      const Control* cancel = dialog.Find(IDCANCEL);
      if (!(cancel && input.Press(IDCANCEL, why))) input.Close();
      return;
    }
    Draw(false);
  }

 private:
  // ---- Terminal -------------------------------------------------------------

  static void Write(const std::string& text) {
    std::fflush(stdout);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

  // One line of input without its line end; false at the end of input.
  bool ReadLine(std::string& line) {
    line.clear();
    if (endOfInput_) return false;
    for (;;) {
      char c = 0;
      const ssize_t n = ::read(STDIN_FILENO, &c, 1);
      // A stop the program acts on itself ends the prompt as the end of input would.
      if (n < 0 && errno == EINTR && !StopSignalsNoted::Noted()) continue;
      if (n <= 0) {
        endOfInput_ = true;
        return !line.empty();
      }
      if (c == '\n') return true;
      line += c;
    }
  }

  // ---- Prompts --------------------------------------------------------------

  // The index of the label chosen; empty at the end of input.
  std::optional<std::size_t> Choose(const std::vector<std::string>& labels, std::size_t defaultIndex) {
    const auto letters = Letters(labels);
    std::string prompt;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i) prompt += " / ";
      std::string shown = Plain(labels[i]);
      const auto at = std::find_if(shown.begin(), shown.end(),
                                   [&](char c) { return std::toupper(static_cast<unsigned char>(c)) == letters[i]; });
      if (at != shown.end())
        shown.insert(static_cast<std::size_t>(at - shown.begin()) + 1, "]")
            .insert(static_cast<std::size_t>(at - shown.begin()), "[");
      prompt += shown;
    }
    prompt += " (Enter: " + Plain(labels[defaultIndex]) + ")? ";
    for (;;) {
      Write(prompt);
      std::string line;
      if (!ReadLine(line)) {
        Write("\n");
        return std::nullopt;
      }
      const std::string answer = Lower(Trim(line));
      if (answer.empty()) return defaultIndex;
      for (std::size_t i = 0; i < labels.size(); ++i)
        if ((answer.size() == 1 && std::toupper(static_cast<unsigned char>(answer[0])) == letters[i]) ||
            answer == Lower(Plain(labels[i])))
          return i;
      std::string hint = "Please answer";
      for (std::size_t i = 0; i < letters.size(); ++i)
        hint += (i ? i + 1 == letters.size() ? " or " : ", " : " ") + std::string(1, letters[i]);
      Write(hint + ".\n");
    }
  }

  // A question answered by one line; false at the end of input.
  bool AskLine(const std::string& prompt, std::string& answer) {
    Write(prompt);
    if (ReadLine(answer)) {
      answer = Trim(answer);
      return true;
    }
    Write("\n");
    return false;
  }

  // Shows or asks for control i of the form; false at the end of input.
  bool Ask(Dialog& dialog, std::size_t i, UserInput& input) {
    const Control& c = dialog.controls[i];
    if (!c.visible) return true;
    const std::string label = Plain(dialog.LabelOf(i));
    const bool labelsNext = i + 1 < dialog.controls.size() && dialog.LabelOf(i + 1) == c.text &&
                            dialog.controls[i + 1].kind != ControlKind::Static;
    std::string why;
    switch (c.kind) {
      case ControlKind::Static:
        if (!labelsNext && !Plain(c.text).empty()) Write(Plain(c.text) + '\n');
        return true;
      case ControlKind::GroupBox:
        Write("-- " + Plain(c.text) + " --\n");
        return true;
      case ControlKind::ProgressBar:
        Write((label.empty() ? "" : label + ": ") + Bar(c, true) + '\n');
        return true;
      case ControlKind::Edit: {
        const std::string name = label.empty() ? "Field " + std::to_string(c.id) : label;
        if (c.MultiLine() && (c.ReadOnly() || !c.enabled)) {
          Write(name + ":\n");
          for (const auto& line : TextLines(c.text)) Write("  " + line + '\n');
          return true;
        }
        if (c.ReadOnly() || !c.enabled) {
          Write(name + ": " + Safe(c.text, true) + '\n');
          return true;
        }
        std::string answer;
        if (!AskLine(name + " [" + Safe(c.text, true) + "]: ", answer)) return false;
        if (!answer.empty()) input.Type(c.id, answer, why);
        return true;
      }
      case ControlKind::CheckBox:
      case ControlKind::RadioButton:
        return AskCheck(c, input);
      case ControlKind::ListBox:
        return AskList(dialog, i, input);
      default:
        return true;
    }
  }

  bool AskCheck(const Control& c, UserInput& input) {
    const bool radio = c.kind == ControlKind::RadioButton;
    const std::string mark =
        radio ? (c.check == BST_CHECKED ? "(*)" : "( )") : (c.check == BST_CHECKED ? "[x]" : "[ ]");
    if (!c.enabled) {
      Write(mark + ' ' + Plain(c.text) + " (unavailable)\n");
      return true;
    }
    for (;;) {
      std::string answer;
      if (!AskLine(mark + ' ' + Plain(c.text) + (radio ? " (y to choose, Enter keeps): " : " (y/n, Enter keeps): "),
                   answer))
        return false;
      const std::string a = Lower(answer);
      std::string why;
      if (a.empty()) return true;
      if (a == "y" || a == "yes") return input.Check(c.id, BST_CHECKED, why), true;
      if (!radio && (a == "n" || a == "no")) return input.Check(c.id, BST_UNCHECKED, why), true;
      Write("Please answer y or n.\n");
    }
  }

  bool AskList(Dialog& dialog, std::size_t i, UserInput& input) {
    const Control& c = dialog.controls[i];
    const std::string label = Plain(dialog.LabelOf(i));
    if (!label.empty()) Write(label + '\n');
    for (std::size_t k = 0; k < c.items.size(); ++k) {
      const bool on = c.MultipleSelection() ? c.selected[k] : static_cast<int>(k) == c.current;
      Write((on ? " *" : "  ") + std::to_string(k + 1) + ") " + Safe(c.items[k], true) + '\n');
    }
    if (!c.enabled || c.items.empty()) return true;
    const std::string prompt = c.MultipleSelection()
                                   ? "Numbers, separated by blanks (Enter keeps the selection, - for none): "
                                   : "Number (Enter keeps the selection): ";
    for (;;) {
      std::string answer;
      if (!AskLine(prompt, answer)) return false;
      if (answer.empty()) return true;
      std::vector<int> positions;
      bool ok = true;
      if (answer != "-") {
        std::istringstream in(answer);
        std::string word;
        while (in >> word) {
          char* end = nullptr;
          const long n = std::strtol(word.c_str(), &end, 10);
          if (*end || n < 1 || n > static_cast<long>(c.items.size()))
            ok = false;
          else
            positions.push_back(static_cast<int>(n - 1));
        }
      }
      std::string why;
      if (ok && input.Select(c.id, positions, why)) return true;
      Write("Please give " + std::string(c.MultipleSelection() ? "numbers" : "one number") + " from 1 to " +
            std::to_string(c.items.size()) + ".\n");
    }
  }

  void PressOneButton(Dialog& dialog, UserInput& input) {
    std::vector<int> ids;
    std::vector<std::string> labels;
    std::size_t defaultIndex = 0;
    const Control* def = dialog.DefaultButton();
    for (const auto& c : dialog.controls)
      if (c.kind == ControlKind::PushButton && c.Usable()) {
        if (&c == def) defaultIndex = ids.size();
        ids.push_back(c.id);
        labels.push_back(c.text);
      }
    if (ids.empty()) return input.Close();
    const auto chosen = Choose(labels, defaultIndex);
    std::string why;
    if (!chosen)
      input.Close();
    else
      input.Press(ids[*chosen], why);
  }

  // ---- The block of shown modeless dialogs ----------------------------------

  // Leaves the block where it is; what comes next starts below it.
  void Leave() { drawnLines_ = 0; }

  // Leaves the block as the dialogs stand now: a change the redraw interval
  // held back (the lines added to a log just before a prompt) is drawn first.
  void Settle() {
    if (pending_) Draw(true);
    Leave();
  }

  std::vector<std::string> Lines(const Dialog& d) const {
    std::vector<std::string> lines;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - d.shownAt).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    lines.push_back("== " + Safe(d.title, true) + " ==  " + elapsed);
    std::string current;
    std::string cancel;
    for (std::size_t i = 0; i < d.controls.size(); ++i) {
      const Control& c = d.controls[i];
      if (!c.visible) continue;
      switch (c.kind) {
        case ControlKind::Static:
          if (!current.empty()) lines.push_back(current);
          current = Plain(c.text) + ' ';
          break;
        case ControlKind::ProgressBar:
          // One percentage a bar: the dialog's own, when it writes one next to it.
          current += Bar(c, !PercentFollows(d, i)) + ' ';
          break;
        case ControlKind::Edit:
          if (c.MultiLine()) {
            // A log or a note: each of its lines on a line of its own.
            if (!current.empty()) lines.push_back(current);
            current.clear();
            for (const auto& line : TextLines(c.text)) lines.push_back("  " + line);
          } else if (c.ReadOnly())
            current += Safe(c.text, true) + ' ';
          else
            current += "[" + Safe(c.text, true) + "] ";
          break;
        case ControlKind::PushButton:
          if (c.id == IDCANCEL) cancel = Plain(c.text);
          break;
        default:
          break;
      }
    }
    if (!current.empty()) lines.push_back(current);
    if (!cancel.empty()) lines.push_back("(Ctrl-C: " + cancel + ")");
    return lines;
  }

  static bool PercentFollows(const Dialog& d, std::size_t bar) {
    for (std::size_t i = bar + 1; i < d.controls.size(); ++i) {
      const Control& c = d.controls[i];
      if (!c.visible) continue;
      return c.kind == ControlKind::Edit && c.ReadOnly() && IsPercentText(c.text);
    }
    return false;
  }

  // Redraws the block in place: up over the lines drawn last, then each line anew.
  void Draw(bool now, const Dialog* leaving = nullptr) {
    live_.clear();
    for (const auto& d : OpenDialogs())
      if (!d->modal && d->visible && d.get() != leaving) live_.push_back(d->handle);
    const auto t = Clock::now();
    if (!now && t - lastDraw_ < kRedrawInterval) {
      pending_ = !live_.empty();
      return;
    }
    lastDraw_ = t;
    pending_ = false;
    // A block taller than the terminal cannot be gone back over: the new one
    // starts below it.
    const std::size_t rows = TerminalRows();
    if (rows > 0 && drawnLines_ >= rows) drawnLines_ = 0;
    std::vector<std::string> lines;
    for (const auto& d : OpenDialogs())
      if (!d->modal && (d->visible || d.get() == leaving)) {
        auto more = Lines(*d);
        lines.insert(lines.end(), more.begin(), more.end());
      }
    std::string out;
    if (drawnLines_ > 0) out += "\x1b[" + std::to_string(drawnLines_) + "A";
    for (const auto& line : lines) out += "\r\x1b[2K" + line + '\n';
    for (std::size_t k = lines.size(); k < drawnLines_; ++k) out += "\r\x1b[2K\n";
    drawnLines_ = std::max(lines.size(), drawnLines_);
    Write(out);
  }

  void CatchInterrupt() {
    if (catching_) return;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
    interrupted = 0;
    catching_ = true;
  }

  void RestoreInterrupt() {
    if (!catching_) return;
    sigaction(SIGINT, &previous_, nullptr);
    catching_ = false;
  }

  bool endOfInput_ = false;
  std::size_t drawnLines_ = 0;
  bool pending_ = false;  // a change not drawn yet
  Clock::time_point lastDraw_{};
  std::vector<HWND> live_;
  bool catching_ = false;
  struct sigaction previous_ {};
};

}  // namespace

std::unique_ptr<Backend> MakeConsoleBackend() { return std::make_unique<ConsoleBackend>(); }

}  // namespace ov::ui
