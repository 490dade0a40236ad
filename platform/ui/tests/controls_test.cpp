// The control messages the system sends, answered as Windows answers them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui.h"

namespace {

// A hidden modeless dialog with one control of each kind; no backend sees it.
class ControlsTest : public ::testing::Test {
 protected:
  // The radio buttons form two groups, 50 to 52 and 53 alone, as ButtonsCheckAndClick shows; list
  // 20 is sorted with multiple selection, 21 is neither.
  void SetUp() override {
    ov::DialogTemplate t("Controls", 0, 0, 100, 100, WS_POPUP | WS_CAPTION);
    t.Static("Name:")
        .Edit(10)
        .ListBox(20, LBS_SORT | LBS_MULTIPLESEL)
        .ListBox(21)
        .ProgressBar(30)
        .CheckBox(40, "&Check")
        .RadioButton(50, "One")
        .Group()
        .RadioButton(51, "Two")
        .RadioButton(52, "Three")
        .RadioButton(53, "Other group")
        .Group()
        .PushButton(IDOK, "OK");
    dialog_ = CreateDialogIndirectParamA(nullptr, &t, nullptr, &Proc, 0);
    ASSERT_NE(dialog_, nullptr);
    // clicks_ is static so the static Proc can count into it, and it is reset for each test.
    clicks_ = 0;
  }
  void TearDown() override { DestroyWindow(dialog_); }

  // Only BN_CLICKED notifications are counted; only WM_INITDIALOG returns TRUE.
  static INT_PTR Proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) ++clicks_;
    return msg == WM_INITDIALOG;
  }
  LRESULT Send(int id, UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessageA(dialog_, id, msg, w, l); }
  static LPARAM Text(const char* s) { return reinterpret_cast<LPARAM>(s); }
  // GetDlgItemTextA returns the number of characters copied, so the string is cut there rather
  // than at the buffer size.
  std::string ItemText(int id, int size = 256) {
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const UINT n = GetDlgItemTextA(dialog_, id, buffer.data(), size);
    return buffer.substr(0, n);
  }

  HWND dialog_ = nullptr;
  static inline int clicks_ = 0;
};

// Sorting ignores case and keeps equal names in the order they were added, so Gear, gear, GEAR
// stay as given, and Pump_2 follows PUMP as the longer name.
TEST_F(ControlsTest, SortedListIgnoresCaseAndKeepsEqualNamesInTheirOrder) {
  for (const char* name : {"pump", "Gear", "PUMP", "gear", "Pump_2", "axle", "GEAR"}) Send(20, LB_ADDSTRING, 0, Text(name));
  std::vector<std::string> shown;
  for (int i = 0; i < Send(20, LB_GETCOUNT); ++i) {
    char text[16];
    Send(20, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    shown.emplace_back(text);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"axle", "Gear", "gear", "GEAR", "pump", "PUMP", "Pump_2"}));
}

// Positions follow sorted order (Alpha 0, beta 1, gamma 2); LB_GETTEXT answers the length, and
// index 3 lies past the end.
TEST_F(ControlsTest, SortedMultipleListAnswersSelectionMessages) {
  for (const char* name : {"gamma", "Alpha", "beta"}) Send(20, LB_ADDSTRING, 0, Text(name));
  EXPECT_EQ(Send(20, LB_GETCOUNT), 3);
  char text[16];
  EXPECT_EQ(Send(20, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "Alpha");
  EXPECT_EQ(Send(20, LB_GETTEXTLEN, 2), 5);
  EXPECT_EQ(Send(20, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(text)), LB_ERR);

  // For LB_SETSEL, wParam is the state and lParam the index, so entries 2 and 0 become selected
  // while 7 fails.
  EXPECT_EQ(Send(20, LB_SETSEL, TRUE, 2), LB_OKAY);
  EXPECT_EQ(Send(20, LB_SETSEL, TRUE, 0), LB_OKAY);
  EXPECT_EQ(Send(20, LB_SETSEL, TRUE, 7), LB_ERR);
  EXPECT_EQ(Send(20, LB_GETSELCOUNT), 2);
  int items[4] = {-9, -9, -9, -9};
  EXPECT_EQ(Send(20, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(items)), 1);  // at most wParam
  EXPECT_EQ(Send(20, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[1], 2);
  EXPECT_EQ(items[2], -9);
  EXPECT_EQ(Send(20, LB_SETCURSEL, 1), LB_ERR);  // a multiple-selection list has no single selection
  // -1 searches from the start; the match must be the whole entry, with case ignored.
  EXPECT_EQ(Send(20, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("BETA")), 1);
  EXPECT_EQ(Send(20, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Text("bet")), LB_ERR);
  // Deleting entry 0 answers the remaining count, 2, and takes its selection with it, leaving one.
  EXPECT_EQ(Send(20, LB_DELETESTRING, 0), 2);
  EXPECT_EQ(Send(20, LB_GETSELCOUNT), 1);
  Send(20, LB_RESETCONTENT);
  EXPECT_EQ(Send(20, LB_GETCOUNT), 0);
}

// Without LBS_SORT, LB_ADDSTRING appends and LB_INSERTSTRING places at an index, refusing 9 in a
// list of three.
TEST_F(ControlsTest, SingleListKeepsInsertionOrderAndOneSelection) {
  for (const char* name : {"b", "a"}) Send(21, LB_ADDSTRING, 0, Text(name));
  EXPECT_EQ(Send(21, LB_INSERTSTRING, 0, Text("first")), 0);
  EXPECT_EQ(Send(21, LB_INSERTSTRING, 9, Text("x")), LB_ERR);
  EXPECT_EQ(Send(21, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(Send(21, LB_SETCURSEL, 2), 2);
  EXPECT_EQ(Send(21, LB_GETCURSEL), 2);
  // A single-selection list answers LB_ERR to LB_GETSELCOUNT.
  EXPECT_EQ(Send(21, LB_GETSELCOUNT), LB_ERR);
  Send(21, LB_INSERTSTRING, 0, Text("zero"));  // the selection moves with its entry
  EXPECT_EQ(Send(21, LB_GETCURSEL), 3);
  // -1 clears the selection yet answers LB_ERR.
  EXPECT_EQ(Send(21, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Send(21, LB_GETCURSEL), LB_ERR);
}

// The defaults are a range of 0 to 100 and a step of 10, and each setter answers the old value.
TEST_F(ControlsTest, ProgressBarRangeStepAndPosition) {
  EXPECT_EQ(Send(30, PBM_GETPOS), 0);
  EXPECT_EQ(Send(30, PBM_SETRANGE, 0, MAKELPARAM(0, 25)), MAKELPARAM(0, 100));  // the previous range
  EXPECT_EQ(Send(30, PBM_SETSTEP, 1), 10);                                      // the previous step
  for (int i = 0; i < 9; ++i) Send(30, PBM_STEPIT);
  EXPECT_EQ(Send(30, PBM_GETPOS), 9);
  EXPECT_EQ(Send(30, PBM_SETPOS, 40), 9);  // answers the previous position and clamps
  EXPECT_EQ(Send(30, PBM_GETPOS), 25);
  // From 25, one step past the top of 25 lands on 1.
  EXPECT_EQ(Send(30, PBM_STEPIT), 25);  // past the end it starts again
  EXPECT_EQ(Send(30, PBM_GETPOS), 1);
  EXPECT_EQ(Send(30, PBM_DELTAPOS, 4), 1);
  EXPECT_EQ(Send(30, PBM_GETPOS), 5);
  // TRUE asks for the low end of the range, FALSE for the high end.
  EXPECT_EQ(Send(30, PBM_GETRANGE, TRUE), 0);
  EXPECT_EQ(Send(30, PBM_GETRANGE, FALSE), 25);
  // The new range of 10 to 20 pulls position 5 up to 10.
  Send(30, PBM_SETRANGE32, 10, 20);
  EXPECT_EQ(Send(30, PBM_GETPOS), 10);
}

// BM_CLICK toggles a checkbox and sends BN_CLICKED; CheckDlgButton only sets the state.
TEST_F(ControlsTest, ButtonsCheckAndClick) {
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 40), static_cast<UINT>(BST_UNCHECKED));
  CheckDlgButton(dialog_, 40, BST_CHECKED);
  EXPECT_EQ(Send(40, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(clicks_, 0);  // setting the state is no click
  Send(40, BM_CLICK);
  EXPECT_EQ(Send(40, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(clicks_, 1);

  Send(50, BM_CLICK);
  Send(53, BM_CLICK);
  Send(52, BM_CLICK);  // checks 52, clears 50 of its group, leaves 53 of the next
  EXPECT_EQ(Send(50, BM_GETCHECK), BST_UNCHECKED);
  EXPECT_EQ(Send(52, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(53, BM_GETCHECK), BST_CHECKED);
  // CheckRadioButton checks 51 and clears the others from 50 to 52.
  CheckRadioButton(dialog_, 50, 52, 51);
  EXPECT_EQ(Send(51, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(Send(52, BM_GETCHECK), BST_UNCHECKED);

  EnableWindow(GetDlgItem(dialog_, IDOK), FALSE);
  const int before = clicks_;
  Send(IDOK, BM_CLICK);  // a disabled button ignores clicks
  EXPECT_EQ(clicks_, before);
}

// A copy stops at size - 1 characters, so a one-byte buffer receives only the terminator and the
// count is 0.
TEST_F(ControlsTest, TextIsCopiedWithinTheCallersBuffer) {
  SetDlgItemTextA(dialog_, 10, "0.0001");
  EXPECT_EQ(ItemText(10), "0.0001");
  EXPECT_EQ(ItemText(10, 4), "0.0");  // size - 1 characters and a terminator
  EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(dialog_, 10)), 6);
  char one[1] = {'x'};
  EXPECT_EQ(GetDlgItemTextA(dialog_, 10, one, 1), 0u);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(GetDlgItemTextA(dialog_, 999, one, 1), 0u);  // no such control

  // The wide calls count UTF-16 units: é and 1 make 2.
  SetDlgItemTextW(dialog_, 10, u"é1");
  char16_t wide[8];
  EXPECT_EQ(GetDlgItemTextW(dialog_, 10, wide, 8), 2u);
  EXPECT_EQ(std::u16string(wide), u"é1");

  // -42 round-trips as signed; read as unsigned it fails, and trailing letters fail either way,
  // answering 0.
  SetDlgItemInt(dialog_, 10, static_cast<UINT>(-42), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog_, 10, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  GetDlgItemInt(dialog_, 10, &ok, FALSE);
  EXPECT_FALSE(ok);
  SetDlgItemTextA(dialog_, 10, "12abc");
  EXPECT_EQ(GetDlgItemInt(dialog_, 10, &ok, TRUE), 0u);
  EXPECT_FALSE(ok);
}

// append puts the caret at the end of the text before replacing, so each line lands last;
// selecting 0 to 5 then replaces only "first".
TEST_F(ControlsTest, EditAppendsAtTheEndLikeALog) {
  auto append = [&](const char* line) {
    const auto end = static_cast<LPARAM>(GetWindowTextLengthA(GetDlgItem(dialog_, 10)));
    Send(10, EM_SETSEL, static_cast<WPARAM>(end), end);
    Send(10, EM_REPLACESEL, 0, Text(line));
    Send(10, EM_REPLACESEL, 0, Text("\r\n"));
  };
  append("first");
  append("second");
  EXPECT_EQ(ItemText(10), "first\r\nsecond\r\n");
  Send(10, EM_SETSEL, 0, 5);
  Send(10, EM_REPLACESEL, 0, Text("1st"));
  EXPECT_EQ(ItemText(10), "1st\r\nsecond\r\n");
}

// Destroying the dialog also destroys its child edit; afterwards every call on either handle fails
// or answers nothing.
TEST_F(ControlsTest, StaleHandlesAreRefused) {
  HWND edit = GetDlgItem(dialog_, 10);
  EXPECT_EQ(GetParent(edit), dialog_);
  EXPECT_EQ(GetDlgCtrlID(edit), 10);
  ASSERT_TRUE(DestroyWindow(dialog_));
  EXPECT_FALSE(IsWindow(dialog_));
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(SendMessageA(edit, WM_SETTEXT, 0, Text("x")), 0);
  EXPECT_FALSE(DestroyWindow(dialog_));
  EXPECT_FALSE(PostMessageA(dialog_, WM_CLOSE, 0, 0));
  EXPECT_EQ(GetDlgItem(dialog_, 10), nullptr);
}

}  // namespace
