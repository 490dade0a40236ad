// The model chooser: the names of the scanned models in a sorted list box with
// multiple selection.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "catia/model_list.h"
#include "catia/progress.h"
#include "platform/dialog_template.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

constexpr int kNameSize = 81;

// The dialog's state while choose_models runs.
struct Choice {
  std::vector<std::string> names;  // in model order
  std::vector<int> chosen;         // model numbers, in list order
};
Choice* choice = nullptr;

const DialogTemplate& chooser_template() {
  static const DialogTemplate dialog = [] {
    DialogTemplate d("Catia to SOLIDWORKS", 0, 0, 273, 95);
    d.DefPushButton(IDOK, "OK").PushButton(IDCANCEL, "Cancel").Static("Choose model to convert : ");
    d.ListBox(kModelList, LBS_SORT | LBS_MULTIPLESEL | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT);
    return d;
  }();
  return dialog;
}

std::string entry_text(HWND dialog, int position) {
  const auto length = SendDlgItemMessageA(dialog, kModelList, LB_GETTEXTLEN, static_cast<WPARAM>(position), 0);
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessageA(dialog, kModelList, LB_GETTEXT, static_cast<WPARAM>(position),
                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The selected entries as model numbers. Several models may share a name;
// the list keeps entries of one text in the order they were added (model
// order), so the k-th entry of a text is the k-th model of that name, and
// each entry stands for a model of its own. The selection is fetched whole,
// however many entries the user selected.
void take_selection(HWND dialog) {
  const auto selected_count = SendDlgItemMessageA(dialog, kModelList, LB_GETSELCOUNT, 0, 0);
  const auto entries = SendDlgItemMessageA(dialog, kModelList, LB_GETCOUNT, 0, 0);
  if (selected_count <= 0 || entries <= 0) return;
  std::vector<int> positions(static_cast<std::size_t>(selected_count));
  const auto fetched = SendDlgItemMessageA(dialog, kModelList, LB_GETSELITEMS, static_cast<WPARAM>(selected_count),
                                           reinterpret_cast<LPARAM>(positions.data()));
  positions.resize(static_cast<std::size_t>(fetched < 0 ? 0 : fetched));
  std::vector<bool> selected(static_cast<std::size_t>(entries), false);
  for (const int position : positions)
    if (position >= 0 && position < entries) selected[static_cast<std::size_t>(position)] = true;
  std::unordered_map<std::string, std::vector<int>> models_of_name;
  for (std::size_t i = 0; i < choice->names.size(); ++i)
    models_of_name[choice->names[i]].push_back(static_cast<int>(i) + 1);
  std::unordered_map<std::string, std::size_t> entries_seen;
  for (int position = 0; position < entries; ++position) {
    const std::string text = entry_text(dialog, position);
    const std::size_t k = entries_seen[text]++;
    const auto found = models_of_name.find(text);
    if (!selected[static_cast<std::size_t>(position)] || found == models_of_name.end()) continue;
    if (k < found->second.size()) choice->chosen.push_back(found->second[k]);
  }
}

// With no one to choose, OK (the default answer) takes every model, in the
// list's order, rather than none.
void select_every_model(HWND dialog) {
  SendDlgItemMessageA(dialog, kModelList, LB_SETSEL, TRUE, -1);
  vx_fprintf(message_stream(), "Catia to SOLIDWORKS: no one to choose, so all %d models are converted in the list's order\n",
             static_cast<int>(choice->names.size()));
  std::fflush(message_stream());
}

}  // namespace

INT_PTR model_choice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    for (const std::string& name : choice->names)
      SendDlgItemMessageA(dialog, kModelList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (!OvPromptsAreAnswered()) select_every_model(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case IDOK:
      take_selection(dialog);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      choice->chosen.clear();
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

std::vector<int> models_in_chooser_order(int n) {
  std::vector<int> models;
  std::vector<std::string> names;
  for (int model = 1; model <= n; ++model) {
    char name[kNameSize] = {};
    int error = 0;
    gimnam_lookup(&model, 0, name, &error);
    names.emplace_back(error == 0 ? name : "");
    models.push_back(model);
  }
  // The list box's own order: bytes compared without regard to case, and a
  // new entry goes after those equal to it.
  const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  std::stable_sort(models.begin(), models.end(), [&](int a, int b) {
    const std::string& x = names[static_cast<std::size_t>(a - 1)];
    const std::string& y = names[static_cast<std::size_t>(b - 1)];
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [&](char p, char q) { return lower(p) < lower(q); });
  });
  return models;
}

int choose_models(const char*, int* chosen, int n) {
  Choice state;
  for (int model = 1; model <= n; ++model) {
    char name[kNameSize] = {};
    int error = 0;
    gimnam_lookup(&model, 0, name, &error);
    if (error != 0) return 0;
    state.names.emplace_back(name);
  }
  choice = &state;
  DialogBoxIndirectParamA(module_instance, &chooser_template(), parent_window, model_choice_dialog_proc, 0);
  choice = nullptr;
  int count = 0;
  for (const int model : state.chosen)
    if (count < n) chosen[count++] = model;
  return count;
}

}  // namespace ov::catia
